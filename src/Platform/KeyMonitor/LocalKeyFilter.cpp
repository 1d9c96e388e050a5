#include "Platform/KeyMonitor/LocalKeyFilter.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace {

// Qt keys of the main block -> X key codes at their US positions, for key events that carry no
// native code (synthesised ones, and platforms that give none).
constexpr std::array<std::pair<int, quint8>, 10> digitKeys{{
    {Qt::Key_1, 10},
    {Qt::Key_2, 11},
    {Qt::Key_3, 12},
    {Qt::Key_4, 13},
    {Qt::Key_5, 14},
    {Qt::Key_6, 15},
    {Qt::Key_7, 16},
    {Qt::Key_8, 17},
    {Qt::Key_9, 18},
    {Qt::Key_0, 19},
}};
constexpr std::array<std::pair<int, quint8>, 10> keypadDigitKeys{{
    {Qt::Key_1, 87},
    {Qt::Key_2, 88},
    {Qt::Key_3, 89},
    {Qt::Key_4, 83},
    {Qt::Key_5, 84},
    {Qt::Key_6, 85},
    {Qt::Key_7, 79},
    {Qt::Key_8, 80},
    {Qt::Key_9, 81},
    {Qt::Key_0, 90},
}};
// Rows of the letter keys, each starting at its first X key code.
constexpr std::array<std::pair<const char*, quint8>, 3> letterRows{{
    {"QWERTYUIOP", 24},
    {"ASDFGHJKL", 38},
    {"ZXCVBNM", 52},
}};

quint32 fallbackKeyCode(int key, bool keypad) {
    for (const auto& [qtKey, code] : keypad ? keypadDigitKeys : digitKeys) {
        if (qtKey == key)
            return code;
    }
    for (const auto& [row, first] : letterRows) {
        for (int i = 0; row[i] != '\0'; ++i) {
            if (key == Qt::Key_A + (row[i] - 'A'))
                return first + static_cast<quint32>(i);
        }
    }
    return 0;
}

} // namespace

LocalKeyFilter::LocalKeyFilter(XKeyTranslator translator, KeyMonitor::LocalHandler handler)
    : m_translator(translator)
    , m_handler(std::move(handler)) {}

KeyEvent LocalKeyFilter::translate(const QKeyEvent& event) const {
    if (event.nativeScanCode() != 0)
        return m_translator.translate(event.nativeScanCode(), event.nativeModifiers());

    const Qt::KeyboardModifiers modifiers = event.modifiers();
    KeyEvent result =
        m_translator.translate(fallbackKeyCode(event.key(), modifiers & Qt::KeypadModifier), 0);
    if (modifiers & Qt::ControlModifier)
        result.modifierFlags |= ModifierFlag::command;
    if (modifiers & Qt::ShiftModifier)
        result.modifierFlags |= ModifierFlag::shift;
    if (modifiers & (Qt::AltModifier | Qt::GroupSwitchModifier))
        result.modifierFlags |= ModifierFlag::option;
    if (modifiers & Qt::MetaModifier)
        result.modifierFlags |= ModifierFlag::control;
    return result;
}

bool LocalKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // A key press travels from the window to the focus widget and up its parents, passing this
    // filter each time; the window is its first stop and happens once per press.
    if (event->type() == QEvent::KeyPress && watched->isWindowType())
        return !m_handler(translate(*static_cast<QKeyEvent*>(event)));
    return false;
}
