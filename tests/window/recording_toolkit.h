/*
 * Each window that NewWindow creates is a RecordingWindow, and the toolkit keeps a raw pointer to
 * it in ventana. ActivateAndWait takes ownership of the window, keeps it in mostrada and hands it
 * to the test's alMostrar callback. Operations on a control find its Definido by comparing
 * ControlKey of the names, so a name must be defined before it is bound, queried or changed.
 * OpenPage and ClosePage set the page that later definitions are stamped with. Visibility of a
 * paged control follows the front page of the first tab control defined.
 */
#pragma once
// A toolkit without a screen that records the window built on it: every
// control with its kind, page, place, caption and settings, in the order of
// definition, and answers the window's operations from what it recorded.
// Installed as the process's toolkit for the life of the object. A fitted
// caption is 6 pixels per character wide and 13 high.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/toolkit.h"
#include "tests/window/tabla_controles.h"

namespace window_test {

// One record per defined control. Display setters change it in place, and the window's getters
// read it back.
struct Definido {
    Tipo tipo = Tipo::Etiqueta;
    std::string nombre;
    // Set by Add from the page open at definition time. 0 means outside any page, and pages count
    // from 1.
    int pagina = 0;
    window::Rect lugar;
    // Number boxes keep their value here as decimal text, and Number parses it. valor is a
    // separate field, read only through Value.
    std::string texto;  // caption, start value or text
    std::optional<window::Align> alineacion;  // labels of a given size
    int maxDigitos = 0;
    std::string direccion;  // hyperlinks
    window::Action accion;  // buttons
    window::Action enter;   // the Enter binding
    window::Cursor cursor = 0;
    bool oculto = false;
    bool deshabilitado = false;
    std::int64_t valor = 0;
    std::int64_t rango = 100;
    // Read by Page, changed by SetPage, and used by Visible when this is the first tab control.
    int paginaAlFrente = 1;  // tab control
};

class RecordingWindow : public window::Window {
public:
    RecordingWindow(std::string name, std::string title, int width, int height)
        : nombre(std::move(name)), titulo(std::move(title)), ancho(width), alto(height) {}

    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the number of
    // code points. "Año" is 4 bytes but 3 code points, so the width is 18.
    static int AnchoAjustado(const std::string& caption) {
        return 6 * int(std::count_if(caption.begin(), caption.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }
    static constexpr int kAltoAjustado = 13;

    // Linear search that returns the first record whose ControlKey matches. If no record matches
    // it throws std::out_of_range, so using a name before its Define call fails loudly.
    const Definido& Control(std::string_view name) const {
        for (const Definido& d : controles) {
            if (window::ControlKey(d.nombre) == window::ControlKey(name)) return d;
        }
        throw std::out_of_range("no control " + std::string(name));
    }
    Definido& Control(std::string_view name) {
        // The const_cast is sound here because this overload only runs on a non-const window.
        return const_cast<Definido&>(std::as_const(*this).Control(name));
    }

    // Window
    void DefineLabel(std::string_view name, int col, int row, const std::string& caption) override {
        // Uses the fitted size: "OK" gets a width of 12 and a height of 13.
        Add(Nuevo(Tipo::Etiqueta, name, Fitted(col, row, caption), caption));
    }
    void DefineLabel(std::string_view name, int col, int row, int width, int height,
                     const std::string& caption, window::Align align) override {
        Definido d = Nuevo(Tipo::Etiqueta, name, {col, row, width, height}, caption);
        d.alineacion = align;
        Add(std::move(d));
    }
    void DefineTextBox(std::string_view name, int col, int row, int width, int height,
                       const std::string& value) override {
        // Trailing spaces are dropped at definition, just as SetText does for text boxes.
        Add(Nuevo(Tipo::Texto, name, {col, row, width, height}, SinBlancosFinales(value)));
    }
    void DefineNumericBox(std::string_view name, int col, int row, int width, int height,
                          std::int64_t value, int maxDigits) override {
        Definido d = Nuevo(Tipo::Numero, name, {col, row, width, height}, std::to_string(value));
        d.maxDigitos = maxDigits;
        Add(std::move(d));
    }
    void DefineButton(std::string_view name, int col, int row, int width, int height,
                      const std::string& caption, window::Action action,
                      window::Visibility visibility) override {
        Definido d = Nuevo(Tipo::Boton, name, {col, row, width, height}, caption);
        d.accion = std::move(action);
        d.oculto = visibility == window::Visibility::Hidden;
        Add(std::move(d));
    }
    void DefinePane(std::string_view name, int col, int row, int width, int height,
                    const std::string& text) override {
        Add(Nuevo(Tipo::Panel, name, {col, row, width, height}, text));
    }
    void DefineHyperlink(std::string_view name, int col, int row, const std::string& caption,
                         const std::string& address) override {
        Definido d = Nuevo(Tipo::Enlace, name, Fitted(col, row, caption), caption);
        d.direccion = address;
        Add(std::move(d));
    }
    void DefineProgressMeter(std::string_view name, int col, int row, int width, int height) override {
        Add(Nuevo(Tipo::Medidor, name, {col, row, width, height}, ""));
    }
    void DefineTab(std::string_view name, int col, int row, int width, int height) override {
        Add(Nuevo(Tipo::Pestanas, name, {col, row, width, height}, ""));
    }
    // Pages are numbered in the order they are opened, so the third OpenPage makes 3 the open page
    // for the definitions that follow.
    void OpenPage(const std::string& caption) override {
        paginas.push_back(caption);
        abierta_ = int(paginas.size());
    }
    // Controls defined after this call land on page 0 and show whatever the front page is.
    void ClosePage() override { abierta_ = 0; }
    // Throws if the control is not yet defined, so the binding must come after the definition.
    void BindEnter(std::string_view control, window::Action action) override {
        Control(control).enter = std::move(action);
    }
    void SetCursor(std::string_view control, window::Cursor cursor) override {
        Control(control).cursor = cursor;
    }
    window::Rect Place(std::string_view control) const override { return Control(control).lugar; }
    void SetCol(std::string_view control, int col) override { Control(control).lugar.col = col; }
    void Click(std::string_view control) override {
        const Definido& d = Control(control);
        // Only the disabled flag and the presence of an action are checked. A click on a disabled
        // control, or on one with no action, does nothing.
        if (!d.deshabilitado && d.accion) d.accion();
    }
    bool Visible(std::string_view control) const override {
        const Definido& d = Control(control);
        // When there is no tab control, PaginaAlFrente gives 0. A control on page 2 is then never
        // visible, while page-0 controls follow only oculto.
        return !d.oculto && (d.pagina == 0 || d.pagina == PaginaAlFrente());
    }
    std::int64_t Value(std::string_view control) const override { return Control(control).valor; }
    // Returns the control's own front page, which is 1 unless SetPage changed it. This is
    // meaningful for the tab control.
    int Page(std::string_view control) const override { return Control(control).paginaAlFrente; }
    void Center() override { centrada = true; }
    void Release() override { liberada = true; }
    // Runs the action at once. The hook from OnHeldClose is only stored in alCerrarRetenido, for
    // the test to call.
    void RunHoldingClose(const window::Action& action) override { action(); }
    void OnHeldClose(window::Action hook) override { alCerrarRetenido = std::move(hook); }

    // Display
    std::string Text(std::string_view control) const override { return Control(control).texto; }
    // Every non-digit is skipped, so "1,234" gives 1234 and text with no digits gives 0.
    std::int64_t Number(std::string_view control) const override {
        std::int64_t n = 0;
        for (char c : Control(control).texto) {
            if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
        }
        return n;
    }
    void SetText(std::string_view control, const std::string& text) override {
        Definido& d = Control(control);
        // Only text boxes lose their trailing spaces. Labels, panes and the rest keep the text
        // exactly as given.
        d.texto = d.tipo == Tipo::Texto ? SinBlancosFinales(text) : text;
    }
    void SetValue(std::string_view control, std::int64_t value) override { Control(control).valor = value; }
    void SetRange(std::string_view control, std::int64_t range) override { Control(control).rango = range; }
    std::int64_t Range(std::string_view control) const override { return Control(control).rango; }
    void SetPage(std::string_view control, int page) override {
        // The bound is the count of pages opened on this window. With 3 pages, SetPage(name, 4) or
        // SetPage(name, 0) leaves the page unchanged.
        if (page >= 1 && page <= int(paginas.size())) Control(control).paginaAlFrente = page;
    }
    void Show(std::string_view control) override { Control(control).oculto = false; }
    void Hide(std::string_view control) override { Control(control).oculto = true; }
    void Enable(std::string_view control) override { Control(control).deshabilitado = false; }
    void Disable(std::string_view control) override { Control(control).deshabilitado = true; }
    bool Enabled(std::string_view control) const override { return !Control(control).deshabilitado; }
    void PROCESSMESSAGES() override {}

    std::string nombre;
    std::string titulo;
    int ancho;
    int alto;
    std::vector<Definido> controles;
    std::vector<std::string> paginas;
    bool centrada = false;
    bool liberada = false;
    window::Action alCerrarRetenido;

private:
    static Definido Nuevo(Tipo tipo, std::string_view name, window::Rect lugar, std::string texto) {
        Definido d;
        d.tipo = tipo;
        d.nombre = name;
        d.lugar = lugar;
        d.texto = std::move(texto);
        return d;
    }
    static window::Rect Fitted(int col, int row, const std::string& caption) {
        return {col, row, AnchoAjustado(caption), kAltoAjustado};
    }
    static std::string SinBlancosFinales(const std::string& text) {
        // If the text is all spaces or empty, find_last_not_of gives npos, and npos + 1 wraps to
        // 0, so the result is "". For "ab  " the result is "ab".
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void Add(Definido d) {
        // Stamps the page open at this moment. A definition made between OpenPage and ClosePage
        // belongs to that page.
        d.pagina = abierta_;
        controles.push_back(std::move(d));
    }
    int PaginaAlFrente() const {
        // Only the first tab control counts. A second tab's front page never affects Visible.
        for (const Definido& d : controles) {
            if (d.tipo == Tipo::Pestanas) return d.paginaAlFrente;
        }
        return 0;
    }

    int abierta_ = 0;
};

class RecordingToolkit : public window::Toolkit {
public:
    static constexpr window::Cursor kMano = 0x7F89;

    // The constructor makes this object the process's toolkit. The destructor clears it, and
    // copying is deleted so that only one object installs and uninstalls.
    RecordingToolkit() { window::setToolkit(this); }
    ~RecordingToolkit() override { window::setToolkit(nullptr); }
    RecordingToolkit(const RecordingToolkit&) = delete;
    RecordingToolkit& operator=(const RecordingToolkit&) = delete;

    void SetDefaultFont(const std::string& family, int points) override {
        fuente = family + " " + std::to_string(points);
        // True only when no window has been created yet. A call made after NewWindow records
        // false.
        fuenteAntesDeLaVentana = !ventana;
    }
    std::unique_ptr<window::Window> NewWindow(const std::string& name, const std::string& title,
                                              int width, int height) override {
        auto w = std::make_unique<RecordingWindow>(name, title, width, height);
        // This is a non-owning pointer. It stays valid while the caller or mostrada holds the
        // window.
        ventana = w.get();
        return w;
    }
    // Runs alMostrar on the window, as the user would while it is shown; the
    // window is kept for the test to read afterwards.
    void ActivateAndWait(std::unique_ptr<window::Window> window) override {
        // Assumes the window came from this toolkit's NewWindow. Resetting mostrada destroys any
        // window shown before.
        mostrada.reset(static_cast<RecordingWindow*>(window.release()));
        // Captured before alMostrar runs, so a Center call inside the callback does not change it.
        centradaAlMostrar = mostrada->centrada;
        if (alMostrar) alMostrar(*mostrada);
    }
    window::Cursor HandCursor() const override { return kMano; }

    std::string fuente;
    bool fuenteAntesDeLaVentana = false;
    bool centradaAlMostrar = false;
    RecordingWindow* ventana = nullptr;
    std::unique_ptr<RecordingWindow> mostrada;
    std::function<void(RecordingWindow&)> alMostrar;
};

}  // namespace window_test
