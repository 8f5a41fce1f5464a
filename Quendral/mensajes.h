#pragma once
// Message texts shared by the folder check and the export run.

#include <string>

namespace quendral {

// An index that no longer matches its table's data (the Dornavi module
// stopped during an update, say): the user must rebuild it there.
inline std::string TextoIndiceNoCorresponde(const std::string& cTabla) {
    return "El índice del archivo " + cTabla + " no corresponde a los datos de la tabla.\r\n" +
           "Es necesario reconstruir el índice.";
}

}  // namespace quendral
