/*
 * Hands the command line to quendral::Arrancar and returns its result as the exit status.
 */
#include "Quendral/arranque.h"

int main(int argc, char** argv) { return quendral::Arrancar(argc, argv); }
