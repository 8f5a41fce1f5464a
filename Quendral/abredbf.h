#pragma once
// ABREDBF: the one way a source table is opened. It opens the table in a new
// work area under its name, attaches its compound index, and checks that the
// table has the fields the caller reads, with their type letters. Every
// failure is shown in an information box (empty title) and leaves nothing of
// the table open.

#include <string>
#include <vector>

namespace quendral {

// One pair of a field check list: a field name as the engine reports it (upper
// case, compared exactly) and its type letter ("C", "N", "D"; a floating field
// reports "F" and is not numeric for this check).
struct CampoRequerido {
    std::string nombre;
    std::string tipo;
};
using ListaCampos = std::vector<CampoRequerido>;

// cRuta is the folder text, used as passed (no separator is added): the table
// is cRuta + cTabla + ".dbf", its index cRuta + cTabla + ".cdx". With
// lSinIndice the index step is skipped and the table stays in record order.
// True: the table is open, its area current, on its first visible record
// (first tag of its index controlling unless skipped). False: one box was
// shown, nothing this call opened is open, and the current area is empty.
bool ABREDBF(const std::string& cRuta, const std::string& cTabla, const ListaCampos& aCampos,
             bool lSinIndice = false);

}  // namespace quendral
