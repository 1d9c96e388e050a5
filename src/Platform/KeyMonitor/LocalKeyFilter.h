#pragma once

#include "Platform/KeyMonitor/KeyMonitor.h"
#include "Platform/KeyMonitor/XKeyTranslator.h"

#include <QObject>

class QKeyEvent;

// The local monitor: an application event filter that sees each key-down sent to one of our
// windows once, at the window, before any widget does.
class LocalKeyFilter : public QObject {
    Q_OBJECT

public:
    LocalKeyFilter(XKeyTranslator translator, KeyMonitor::LocalHandler handler);

    // The positional event of a Qt key press: from its native key code and state where the
    // platform gives them, otherwise from Qt's key on the usual US positions.
    KeyEvent translate(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    XKeyTranslator m_translator;
    KeyMonitor::LocalHandler m_handler;
};
