#include "toolkit/qt/webaccessibility.h"
#include "toolkit/qt/errorbox.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QInputMethod>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

// Qt 6.4's browser platform has no accessibility backend: its integration hands out the
// base class, which never becomes active, and an inactive QAccessible tells no update
// handler of any change. Switching it on is the one call that needs Qt's private headers.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <emscripten/bind.h>
#include <emscripten/html5.h>
#include <emscripten/val.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

namespace {

using emscripten::val;

// What a page element stands for. Through: no element of its own, its children go to its
// parent's (the window's client area, frames, unnamed groups).
enum class TKind {
    Skip,
    Through,
    Window,
    Dialog,
    AlertDialog,
    MenuBar,
    Menu,
    MenuItem,
    Separator,
    Text,
    Field,
    Combo,
    Table,
    Button,
    List,
    ListItem,
    Group,
};

constexpr const char* kKeyAttribute = "data-tavr2-id";
// The handler of the elements' events, as the page's module exports it.
constexpr const char* kEventHandler = "tavr2AccessibleEvent";

using TAttribute = std::optional<std::string>;

struct TElement {
    val element = val::undefined();
    std::string tag;
    std::map<std::string, TAttribute> attributes;  // as last set
    std::string content;                           // the text or option list as last set
    std::string spoken;                            // what a change of it announces
    bool created = false;                          // in this pass
    bool seen = false;
};

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string Key(QAccessibleInterface* iface) { return std::to_string(QAccessible::uniqueId(iface)); }

bool IsCritical(QAccessibleInterface* iface)
{
    const auto* box = qobject_cast<const QMessageBox*>(iface->object());
    return box && (box->icon() == QMessageBox::Critical || box->icon() == QMessageBox::Warning);
}

// Each kind of element: the Qt role it stands for, its tag and its ARIA role (none for the
// tags whose own role is right), and whether it takes the page's focus.
struct TShape {
    TKind kind;
    QAccessible::Role role;
    const char* tag;
    const char* ariaRole;
    bool focusable;
};

constexpr TShape kShapes[] = {
    {TKind::Window, QAccessible::Window, "div", "region", false},
    {TKind::Dialog, QAccessible::Dialog, "div", "dialog", false},
    {TKind::AlertDialog, QAccessible::AlertMessage, "div", "alertdialog", false},
    {TKind::MenuBar, QAccessible::MenuBar, "div", "menubar", false},
    {TKind::Menu, QAccessible::PopupMenu, "div", "menu", true},
    {TKind::MenuItem, QAccessible::MenuItem, "div", "menuitem", true},
    {TKind::Separator, QAccessible::Separator, "div", "separator", false},
    {TKind::Text, QAccessible::StaticText, "div", nullptr, false},
    {TKind::Field, QAccessible::EditableText, "input", nullptr, true},
    {TKind::Combo, QAccessible::ComboBox, "select", nullptr, true},
    {TKind::Table, QAccessible::Table, "div", "grid", true},
    {TKind::Button, QAccessible::Button, "button", nullptr, true},
    {TKind::List, QAccessible::List, "div", "listbox", true},
    {TKind::ListItem, QAccessible::ListItem, "div", "option", true},
    {TKind::Group, QAccessible::Grouping, "div", "group", false},
};

TShape ShapeOf(TKind kind)
{
    for (const TShape& shape : kShapes) {
        if (shape.kind == kind)
            return shape;
    }
    return {kind, QAccessible::NoRole, "div", nullptr, false};
}

TKind KindOf(QAccessibleInterface* iface)
{
    if (!iface || !iface->isValid() || iface->state().invisible)
        return TKind::Skip;
    const QAccessible::Role role = iface->role();
    const bool named = !iface->text(QAccessible::Name).isEmpty();
    if (role == QAccessible::ScrollBar || role == QAccessible::Graphic || role == QAccessible::TitleBar ||
        (role == QAccessible::StaticText && !named))
        return TKind::Skip;
    if (role == QAccessible::Grouping && !named)
        return TKind::Through;
    if (role == QAccessible::AlertMessage && !IsCritical(iface))
        return TKind::Dialog;
    for (const TShape& shape : kShapes) {
        if (shape.role == role)
            return shape.kind;
    }
    return TKind::Through;
}

// The widget behind an interface, for the focus and the pick list's items.
QWidget* WidgetOf(QAccessibleInterface* iface)
{
    return iface && iface->isValid() ? qobject_cast<QWidget*>(iface->object()) : nullptr;
}

class TBridge {
public:
    void Schedule();
    void OnElementEvent(val event);
    bool MakeRoot();

private:
    static EM_BOOL OnFrame(double time, void* bridge);
    void Post();
    void Sync();
    void Visit(QAccessibleInterface* iface, std::vector<val>& siblings, bool inDialog);
    void VisitTable(QAccessibleInterface* iface, TElement& table, bool inDialog);
    TElement& Ensure(const std::string& key, const char* tag);
    void Set(TElement& e, const char* name, const TAttribute& value);
    void SetContent(TElement& e, const std::string& text);
    void Heard(TElement& e, const std::string& spoken, bool inDialog);
    void Place(val parent, const std::vector<val>& children);
    void MirrorFocus();
    void Act(QAccessibleInterface* iface, const std::string& type);
    QAccessibleInterface* Focused() const;

    std::map<std::string, TElement> m_elements;
    val m_canvas = val::undefined();
    val m_root = val::undefined();
    val m_live = val::undefined();
    std::vector<std::string> m_news;
    std::vector<std::string> m_figures;  // the score's news, after that of the texts
    std::vector<std::string> m_texts;  // the ids of the texts met so far in this pass
    bool m_pending = false;
    bool m_shown = false;  // a window has been mirrored
    int m_framesWaited = 0;
};

TBridge* g_bridge = nullptr;

void TBridge::Schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    if (!m_shown) {
        // The first pass waits for the second frame to come, so that the window is on the
        // screen before its elements are made, and their making never holds up its drawing.
        emscripten_request_animation_frame_loop(&TBridge::OnFrame, this);
        return;
    }
    Post();
}

EM_BOOL TBridge::OnFrame(double, void* bridge)
{
    auto* self = static_cast<TBridge*>(bridge);
    if (++self->m_framesWaited < 2)
        return EM_TRUE;
    self->m_framesWaited = 0;
    self->Post();
    return EM_FALSE;
}

void TBridge::Post()
{
    QTimer::singleShot(0, qApp, Guarded([this] {
        m_pending = false;
        Sync();
    }));
}

bool TBridge::MakeRoot()
{
    if (!m_root.isUndefined())
        return true;
    val document = val::global("document");
    m_canvas = document.call<val>("querySelector", std::string("canvas"));
    if (m_canvas.isNull())
        return false;
    // Inside the canvas the elements are its fallback content: never drawn, yet in the
    // accessibility tree, and the keys typed while one of them has the focus reach the
    // canvas, whose handlers pass them to Qt. The canvas is editable (for the clipboard);
    // its fallback content must not be.
    m_root = document.call<val>("createElement", std::string("div"));
    m_root.call<void>("setAttribute", std::string("contenteditable"), std::string("false"));
    m_live = document.call<val>("createElement", std::string("div"));
    m_live.call<void>("setAttribute", std::string("role"), std::string("status"));
    m_root.call<void>("appendChild", m_live);
    for (const char* type : {"click", "focusin", "input", "keydown", "keypress", "keyup"})
        m_root.call<void>("addEventListener", std::string(type), val::module_property(kEventHandler));
    // A click on the canvas takes the page's focus away from the element that mirrors
    // Qt's; it comes back when the canvas has it.
    m_canvas.call<void>("addEventListener", std::string("focus"), val::module_property(kEventHandler));
    m_canvas.call<void>("appendChild", m_root);
    return true;
}

TElement& TBridge::Ensure(const std::string& key, const char* tag)
{
    TElement& e = m_elements[key];
    if (e.tag != tag) {
        if (!e.element.isUndefined())
            e.element.call<void>("remove");
        e = TElement{};
        e.tag = tag;
        e.element = val::global("document").call<val>("createElement", std::string(tag));
        e.element.call<void>("setAttribute", std::string(kKeyAttribute), key);
        e.element.set("id", "tavr2-" + key);
        e.created = true;
    } else {
        e.created = false;
    }
    e.seen = true;
    return e;
}

void TBridge::Set(TElement& e, const char* name, const TAttribute& value)
{
    auto found = e.attributes.find(name);
    if (found != e.attributes.end() && found->second == value)
        return;
    if (value)
        e.element.call<void>("setAttribute", std::string(name), *value);
    else
        e.element.call<void>("removeAttribute", std::string(name));
    e.attributes[name] = value;
}

void TBridge::SetContent(TElement& e, const std::string& text)
{
    if (e.content == text)
        return;
    e.element.set("textContent", text);
    e.content = text;
}

// A text beside the focus that changed since the last pass is news for the live region; a
// box's texts are read with the box itself.
void TBridge::Heard(TElement& e, const std::string& spoken, bool inDialog)
{
    if (!e.created && spoken != e.spoken && !spoken.empty() && !inDialog)
        m_news.push_back(spoken);
    e.spoken = spoken;
}

void TBridge::Place(val parent, const std::vector<val>& children)
{
    val nodes = parent["children"];
    for (std::size_t i = 0; i < children.size(); ++i) {
        val at = nodes[static_cast<int>(i)];
        if (!at.strictlyEquals(children[i]))
            parent.call<void>("insertBefore", children[i], at.isUndefined() ? val::null() : at);
    }
}

void TBridge::Visit(QAccessibleInterface* iface, std::vector<val>& siblings, bool inDialog)
{
    const TKind kind = KindOf(iface);
    if (kind == TKind::Skip)
        return;
    if (kind == TKind::Through) {
        for (int i = 0; i < iface->childCount(); ++i)
            Visit(iface->child(i), siblings, inDialog);
        return;
    }
    const TShape shape = ShapeOf(kind);
    const std::string key = Key(iface);
    TElement& e = Ensure(key, shape.tag);
    siblings.push_back(e.element);
    const QAccessible::State state = iface->state();
    const std::string name = Utf8(iface->text(QAccessible::Name));
    const auto flag = [](bool on) { return on ? TAttribute{""} : TAttribute{}; };
    Set(e, "role", shape.ariaRole ? TAttribute{shape.ariaRole} : TAttribute{});
    Set(e, "tabindex", shape.focusable ? TAttribute{"-1"} : TAttribute{});
    if (kind == TKind::Button) {
        SetContent(e, name);
        Set(e, "disabled", flag(state.disabled));
        return;
    }
    if (kind == TKind::Text) {
        m_texts.push_back("tavr2-" + key);
        SetContent(e, name);
        Heard(e, name, inDialog);
        return;
    }
    if (kind == TKind::Field) {
        const std::string value = Utf8(iface->text(QAccessible::Value));
        Set(e, "type", TAttribute{"text"});
        // The on-screen keyboard belongs to Qt's own input (a tap or a double-tap on the
        // field opens it there), never to this copy.
        Set(e, "inputmode", TAttribute{"none"});
        Set(e, "autocomplete", TAttribute{"off"});
        Set(e, "aria-label", TAttribute{name});
        Set(e, "readonly", flag(state.readOnly));
        Set(e, "disabled", flag(state.disabled));
        if (e.element["value"].as<std::string>() != value)
            e.element.set("value", value);
        if (state.readOnly)
            Heard(e, value.empty() ? value : name + ": " + value, inDialog);
        e.content = value;
        return;
    }
    if (kind == TKind::Combo) {
        Set(e, "aria-label", name.empty() ? TAttribute{} : TAttribute{name});
        Set(e, "disabled", flag(state.disabled));
        if (auto* combo = qobject_cast<QComboBox*>(iface->object())) {
            std::string items;
            for (int i = 0; i < combo->count(); ++i)
                items += Utf8(combo->itemText(i)) + '\n';
            if (items != e.content) {
                e.element.set("textContent", std::string());
                val document = val::global("document");
                for (int i = 0; i < combo->count(); ++i) {
                    val option = document.call<val>("createElement", std::string("option"));
                    option.set("textContent", Utf8(combo->itemText(i)));
                    e.element.call<void>("appendChild", option);
                }
                e.content = items;
            }
            if (e.element["selectedIndex"].as<int>() != combo->currentIndex())
                e.element.set("selectedIndex", combo->currentIndex());
        }
        return;
    }
    if (kind == TKind::MenuItem || kind == TKind::ListItem) {
        SetContent(e, name);
        Set(e, "aria-disabled", state.disabled ? TAttribute{"true"} : TAttribute{});
        if (kind == TKind::ListItem)
            Set(e, "aria-selected", TAttribute{state.selected ? "true" : "false"});
        // A menu bar's entry owns its drop-down menu, which is a window of its own.
        QAccessibleInterface* menu = kind == TKind::MenuItem && iface->childCount() > 0 ? iface->child(0) : nullptr;
        Set(e, "aria-haspopup", menu ? TAttribute{"menu"} : TAttribute{});
        Set(e, "aria-expanded", menu ? TAttribute{menu->state().invisible ? "false" : "true"} : TAttribute{});
        return;
    }
    if (kind != TKind::Separator)
        Set(e, "aria-label", name.empty() ? TAttribute{} : TAttribute{name});
    const bool dialog = kind == TKind::Dialog || kind == TKind::AlertDialog;
    if (dialog) {
        const QWidget* widget = WidgetOf(iface);
        Set(e, "aria-modal", widget && widget->isModal() ? TAttribute{"true"} : TAttribute{});
    }
    if (kind == TKind::Table) {
        VisitTable(iface, e, inDialog);
        return;
    }
    const std::size_t firstText = m_texts.size();
    std::vector<val> children;
    for (int i = 0; i < iface->childCount(); ++i)
        Visit(iface->child(i), children, inDialog || dialog);
    Place(e.element, children);
    if (dialog) {
        // The box's texts describe it, so that a screen reader reads them with its caption.
        std::string described;
        for (std::size_t i = firstText; i < m_texts.size(); ++i)
            described += (described.empty() ? "" : " ") + m_texts[i];
        Set(e, "aria-describedby", described.empty() ? TAttribute{} : TAttribute{described});
    }
}

void TBridge::VisitTable(QAccessibleInterface* iface, TElement& table, bool inDialog)
{
    QAccessibleTableInterface* grid = iface->tableInterface();
    if (!grid)
        return;
    const std::string key = Key(iface);
    Set(table, "aria-readonly", TAttribute{"true"});
    std::vector<val> rows;
    // When a figure changes, the whole score is news, each figure with its row's title.
    std::vector<std::string> figures;
    bool changed = false;
    for (int row = 0; row < grid->rowCount(); ++row) {
        TElement& r = Ensure(key + "r" + std::to_string(row), "div");
        Set(r, "role", TAttribute{"row"});
        rows.push_back(r.element);
        std::vector<val> cells;
        std::string title;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QAccessibleInterface* cell = grid->cellAt(row, column);
            if (!cell)
                continue;
            TElement& c = Ensure(Key(cell), "div");
            Set(c, "role", TAttribute{"gridcell"});
            Set(c, "tabindex", TAttribute{"-1"});
            const std::string text = Utf8(cell->text(QAccessible::Name));
            SetContent(c, text);
            const std::string figure = Utf8(cell->text(QAccessible::Name).trimmed());
            if (column == 0) {
                title = figure;
            } else if (!figure.empty()) {
                figures.push_back(title + " " + figure);
                changed = changed || (!c.created && figure != c.spoken);
            }
            c.spoken = figure;
            cells.push_back(c.element);
        }
        Place(r.element, cells);
    }
    Place(table.element, rows);
    if (changed && !inDialog)
        m_figures.insert(m_figures.end(), figures.begin(), figures.end());
}

// Qt's focus, down to the item of a menu or a list: an open drop-down or pick list holds the
// keys while the focus widget stays where it was.
QAccessibleInterface* TBridge::Focused() const
{
    QWidget* widget = QApplication::activePopupWidget();
    if (widget && widget->focusWidget())
        widget = widget->focusWidget();
    if (!widget)
        widget = QApplication::focusWidget();
    QAccessibleInterface* iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    for (int depth = 0; iface && depth < 8; ++depth) {
        QAccessibleInterface* next = iface->focusChild();
        if (!next || next == iface) {
            next = nullptr;
            for (int i = 0; i < iface->childCount() && !next; ++i) {
                QAccessibleInterface* child = iface->child(i);
                if (child && child->state().focused && !child->state().invisible)
                    next = child;
            }
        }
        if (!next)
            break;
        iface = next;
    }
    return iface;
}

void TBridge::MirrorFocus()
{
    QAccessibleInterface* iface = Focused();
    auto found = m_elements.end();
    for (; iface && found == m_elements.end(); iface = iface->parent())
        found = m_elements.find(Key(iface));
    if (found == m_elements.end())
        return;
    val document = val::global("document");
    val active = document["activeElement"];
    val target = found->second.element;
    if (active.strictlyEquals(target))
        return;
    const bool free = active.isNull() || active.strictlyEquals(document["body"]) || active.strictlyEquals(m_canvas);
    const bool ours = !active.isNull() && m_root.call<bool>("contains", active);
    if (free || ours) {
        val options = val::object();
        options.set("preventScroll", true);
        target.call<void>("focus", options);
    } else if (m_canvas.call<bool>("contains", active) && active["tagName"].as<std::string>() == "INPUT") {
        // Qt's own input, which holds the on-screen keyboard, stands for the field.
        const TAttribute& name = found->second.attributes["aria-label"];
        active.call<void>("setAttribute", std::string("aria-label"), name.value_or(std::string()));
    }
}

void TBridge::Sync()
{
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.push_back(widget);
    }
    if (windows.empty() || !MakeRoot())
        return;
    m_shown = true;
    // The main window first, then the boxes, then the open drop-down or pick list.
    const auto rank = [](const QWidget* w) {
        const Qt::WindowType type = w->windowType();
        return type == Qt::Popup ? 2 : (type == Qt::Dialog || w->parentWidget()) ? 1 : 0;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&rank](const QWidget* a, const QWidget* b) { return rank(a) < rank(b); });
    // Qt 6.4's browser platform activates no window when a box closes: the keys would reach
    // no widget, and the focus no element, until a click on the window.
    if (!QApplication::activeWindow()) {
        auto top = std::find_if(windows.rbegin(), windows.rend(), [&rank](const QWidget* w) { return rank(w) < 2; });
        if (top != windows.rend())
            (*top)->activateWindow();
    }
    for (auto& entry : m_elements)
        entry.second.seen = false;
    m_news.clear();
    m_figures.clear();
    m_texts.clear();
    std::vector<val> top;
    for (QWidget* window : windows)
        Visit(QAccessible::queryAccessibleInterface(window), top, false);
    top.push_back(m_live);
    m_news.insert(m_news.end(), m_figures.begin(), m_figures.end());
    Place(m_root, top);
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        it->second.element.call<void>("remove");
        it = m_elements.erase(it);
    }
    if (!m_news.empty()) {
        // One line a text, so that a screen reader pauses between them.
        val document = val::global("document");
        m_live.set("textContent", std::string());
        for (const std::string& line : m_news) {
            val item = document.call<val>("createElement", std::string("div"));
            item.set("textContent", line);
            m_live.call<void>("appendChild", item);
        }
    }
    MirrorFocus();
}

// A screen reader's click (a double-tap on a touch screen) or its move of the page's focus.
void TBridge::Act(QAccessibleInterface* iface, const std::string& type)
{
    QWidget* widget = WidgetOf(iface);
    const bool canFocus = widget && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus &&
                          widget->isActiveWindow();
    if (type == "focusin") {
        if (canFocus && !widget->hasFocus())
            widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (iface->role() == QAccessible::EditableText) {
        // Within the click, so that the browser lets the input panel open the keyboard.
        if (canFocus && !widget->hasFocus())
            widget->setFocus(Qt::MouseFocusReason);
        QGuiApplication::inputMethod()->show();
        return;
    }
    QAccessibleActionInterface* actions = iface->actionInterface();
    if (!actions)
        return;
    const QStringList names = actions->actionNames();
    QString action = QAccessibleActionInterface::pressAction();
    if (!names.contains(action))
        action = QAccessibleActionInterface::showMenuAction();
    if (!names.contains(action))
        return;
    // A press may open a modal box, whose wait needs the event loop; it runs from there.
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    QTimer::singleShot(0, qApp, Guarded([id, action] {
        QAccessibleInterface* pressed = QAccessible::accessibleInterface(id);
        if (pressed && pressed->isValid() && pressed->actionInterface())
            pressed->actionInterface()->doAction(action);
    }));
}

void TBridge::OnElementEvent(val event)
{
    const std::string type = event["type"].as<std::string>();
    // The canvas has the focus again, or text landed in a copy of a field: the next pass
    // puts back what Qt has.
    if (type == "focus" || type == "input") {
        Schedule();
        return;
    }
    if (type.rfind("key", 0) == 0) {
        // Qt handles the keys; an element's own action for one (Enter or space pressing a
        // button) would come on top. Qt leaves the clipboard's keys to the browser.
        if (!event["ctrlKey"].as<bool>() && !event["metaKey"].as<bool>())
            event.call<void>("preventDefault");
        return;
    }
    val target = event["target"];
    if (target.isNull() || target.isUndefined() || !target.call<bool>("hasAttribute", std::string(kKeyAttribute)))
        return;
    const std::string key = target.call<std::string>("getAttribute", std::string(kKeyAttribute));
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    QAccessibleInterface* iface = QAccessible::accessibleInterface(static_cast<QAccessible::Id>(std::stoul(key)));
    if (!iface || !iface->isValid())
        return;
    if (type == "click")
        event.call<void>("preventDefault");
    Act(iface, type);
    Schedule();
}

void OnElementEvent(val event)
{
    if (g_bridge)
        Guard([&event] { g_bridge->OnElementEvent(event); });
}

void OnAccessibilityUpdate(QAccessibleEvent*)
{
    if (g_bridge)
        g_bridge->Schedule();
}

}  // namespace

void StartWebAccessibility()
{
    if (g_bridge)
        return;
    g_bridge = new TBridge;  // lives as long as the page
    // The elements' common parent goes into the canvas at once: WebKit does not see fallback
    // content that a canvas gains once its accessible object exists, only what comes into it.
    g_bridge->MakeRoot();
    QAccessible::installUpdateHandler(&OnAccessibilityUpdate);
    QObject::connect(qApp, &QApplication::focusChanged, qApp, Guarded([] { g_bridge->Schedule(); }));
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* accessibility = integration->accessibility())
            accessibility->setActive(true);
    }
}

}  // namespace toolkit

EMSCRIPTEN_BINDINGS(tavr2_accessibility)
{
    emscripten::function(toolkit::kEventHandler, &toolkit::OnElementEvent);
}
