#include "Quendral/abredbf.h"

#include <exception>

#include "Quendral/formato.h"
#include "platform/tables/tables.h"
#include "platform/window/display.h"

namespace quendral {
namespace {

// The area is reached by the alias the engine gave it, which is the table
// name whenever the folder text ends in its separator.
void CierraArea(const std::string& cAlias) {
    tables::Engine& db = tables::engine();
    db.DBSELECTAREA(cAlias);
    db.DBCLOSEAREA();
}

// Open step. The engine's own error text is never shown.
bool AbreTabla(const std::string& cArchivo, std::string& cAlias) {
    tables::Engine& db = tables::engine();
    try {
        db.DBUSEAREA(true, cArchivo, false);
    } catch (const std::exception&) {
        return false;
    }
    cAlias = db.ALIAS();
    return true;
}

// Index step: the first tag of the index file becomes the controlling order.
bool AbreIndice(const std::string& cArchivo) {
    try {
        tables::WorkArea& area = tables::engine().Current();
        area.ORDLISTCLEAR();
        area.ORDLISTADD(cArchivo);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The first field of that name in table order decides; names and type
// letters compare exactly.
bool TieneCampo(const std::vector<tables::FieldInfo>& aEstructura, const CampoRequerido& campo) {
    for (const tables::FieldInfo& info : aEstructura) {
        if (IgualExacto(info.name, campo.nombre)) {
            return IgualExacto(std::string(1, info.type), campo.tipo);
        }
    }
    return false;
}

bool TieneEstructura(const ListaCampos& aCampos) {
    const std::vector<tables::FieldInfo> aEstructura = tables::engine().Current().DBSTRUCT();
    for (const CampoRequerido& campo : aCampos) {
        if (!TieneCampo(aEstructura, campo)) return false;
    }
    return true;
}

}  // namespace

bool ABREDBF(const std::string& cRuta, const std::string& cTabla, const ListaCampos& aCampos,
             bool lSinIndice) {
    const std::string cArchivo = cRuta + cTabla;
    std::string cAlias;
    if (!AbreTabla(cArchivo, cAlias)) {
        window::MSGINFO("No se pudo abrir el archivo " + cArchivo, "");
        return false;
    }
    if (!lSinIndice && !AbreIndice(cArchivo)) {
        CierraArea(cAlias);
        window::MSGINFO("No se pudo abrir el índice del archivo " + cArchivo, "");
        return false;
    }
    if (!TieneEstructura(aCampos)) {
        // Shown while the table is still held; closed once the user has read it.
        window::MSGINFO("El archivo " + cTabla + " no tiene la estructura correcta.");
        CierraArea(cAlias);
        return false;
    }
    return true;
}

}  // namespace quendral
