/*
 * Holds the fixed UTF-8 texts of the main window's four pages and the two links under them. Each
 * is a string_view over a string literal, so it lives for the whole process; ventana.cpp copies
 * each into a std::string when it defines a pane or a link.
 */
#include "Quendral/textos.h"

namespace quendral {

// Starts with two line breaks because the read-me pane shows CVERSION directly before this text,
// leaving a blank line after the title. It restates the record rules of registros.h (700
// characters per record, one 03 record only for an amount above zero), so a change there needs a
// change here.
const std::string_view cLeame =
    "\n\n"
    "Este programa genera el archivo de nómina inicial de una Institución Pública a partir "
    "de la información de nómina que guarda el Módulo de Dornavi.\n"
    "\n"
    "Qué necesita:\n"
    "• La carpeta donde está instalado el Módulo de Dornavi. En ella deben estar el programa "
    "trubek.exe y sus seis tablas: QVCATORG (datos de la institución), QVDATINS (código "
    "postal), QVHISEMP (empleados), QVHISING (percepciones), QVHISDED (deducciones) y "
    "QVCENSO (datos censales), cada una con su archivo .dbf y su índice .cdx (QVDATINS no "
    "necesita índice).\n"
    "• Que el Módulo de Dornavi no esté usando esas tablas mientras se genera el archivo: "
    "este programa las abre para su uso exclusivo. Sólo las lee; nunca las modifica.\n"
    "• La clave de la Institución Pública, de hasta siete dígitos.\n"
    "\n"
    "Qué produce:\n"
    "Un archivo de texto (de forma predeterminada NominaInicial.txt en la carpeta actual) "
    "con un registro de encabezado (tipo 01), un registro por cada empleado (tipo 02) y un "
    "registro por cada percepción y cada deducción del empleado cuyo importe en la quincena "
    "de proceso sea mayor que cero (tipo 03). Cada registro mide 700 caracteres.\n"
    "\n"
    "La institución, el año y la quincena de proceso se toman de las tablas del Módulo de "
    "Dornavi; la quincena debe estar entre 1 y 24 y el año ser 2009 o posterior.\n";

// The steps name the controls by their captions («Generar», «Detener», «...», «Archivo Destino»);
// a caption renamed in ventana.cpp must be renamed here too. Step 4 describes AtarEnter: Enter in
// any of the three input boxes clicks «Generar».
const std::string_view cInstrucciones =
    "1. En «Ubicación del Módulo de Dornavi» revise la carpeta del Módulo de Dornavi. El "
    "programa la propone al iniciar cuando el Módulo está instalado en este equipo. Para "
    "indicar otra, escríbala o pulse el botón «...» de la derecha y elíjala.\n"
    "\n"
    "2. En «Archivo Destino» indique el archivo que se va a generar. Se propone "
    "NominaInicial.txt en la carpeta actual; con el botón «...» puede elegir otro nombre u "
    "otra carpeta.\n"
    "\n"
    "3. En «Clave de la Institución Pública» escriba la clave de su institución: sólo "
    "dígitos, hasta siete.\n"
    "\n"
    "4. Pulse «Generar», o la tecla Enter en cualquiera de los tres campos anteriores. Si el "
    "archivo destino ya existe, el programa pregunta antes si desea reemplazarlo.\n"
    "\n"
    "5. El programa revisa la carpeta y las tablas y avisa si encuentra algún problema. "
    "Después muestra la página «Proceso»: la institución, el período, los empleados "
    "procesados, el avance, la hora de inicio, el tiempo transcurrido, el tiempo faltante "
    "estimado y la hora estimada de término.\n"
    "\n"
    "6. Para interrumpir el proceso pulse «Detener». El programa termina el empleado en curso "
    "y cierra el archivo; los empleados ya procesados quedan completos en él. Si cierra la "
    "ventana durante el proceso, éste se detiene de la misma manera y el programa termina.\n"
    "\n"
    "7. Al terminar aparece el aviso «Proceso terminado.». Pulse «Salir» para cerrar el "
    "programa.\n";

// The newest version goes first, so a new entry is added at the top of the text.
const std::string_view cCambios =
    "Versión 1.0\n"
    "• Primera versión.\n"
    "• Genera el archivo de nómina inicial con los registros de encabezado (01), de empleado "
    "(02) y de percepciones y deducciones (03) a partir de las tablas del Módulo de Dornavi.\n"
    "• Propone la carpeta del Módulo de Dornavi según su instalación en el equipo.\n"
    "• Muestra el avance del proceso con el tiempo transcurrido y una estimación del tiempo "
    "faltante, y permite detenerlo entre un empleado y el siguiente.\n";

// cTitulo is the shown caption and cDireccion what the shell opens; DefinirEnlace keeps the
// caption's right edge at column 570, so a longer caption moves the link left.
const Enlace oEnlaceSoporte = {"Soporte técnico: soporte@example.org",
                               "mailto:soporte@example.org"};

// Placed under the «Cambios» page.
const Enlace oEnlacePagina = {"Página del programa: https://example.org/nomina-inicial",
                              "https://example.org/nomina-inicial"};

}  // namespace quendral
