/*
 * Builds the common dialog and decides when it may be confirmed. A subclass adds its own rows with
 * addRow() and stores the input in save(). The button and Ctrl+Return both end in confirm(), and
 * the button's enabled state is the one test both obey.
 */
#include "Views/Library/SheetForm.h"

#include "Views/Library/LibraryStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SheetForm::SheetForm(const QString& title, const QString& placeholder, const QString& name,
                     const QString& confirmTitle, QWidget* parent)
    : QDialog(parent)
    , m_layout(new QVBoxLayout(this))
    , m_title(new QLabel(title))
    , m_nameField(new QLineEdit(name))
    , m_cancelButton(new QPushButton("Cancel"))
    , m_confirmButton(new QPushButton(confirmTitle)) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(300);
    m_layout->setSpacing(16);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    m_title->setFont(LibraryStyle::headline());
    m_title->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_title);
    m_nameField->setPlaceholderText(placeholder);
    m_layout->addWidget(m_nameField);

    // No default button: Return in the field must not confirm.
    for (QPushButton* button : {m_cancelButton, m_confirmButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    m_layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, &SheetForm::confirm);
    const auto updateConfirm = [this] {
        m_confirmButton->setEnabled(!m_nameField->text().isEmpty());
    };
    connect(m_nameField, &QLineEdit::textChanged, this, updateConfirm);
    // textChanged is not emitted for the text passed to the constructor, so the first state is set
    // by hand.
    updateConfirm();
}

QString SheetForm::title() const {
    return m_title->text();
}

void SheetForm::addRow(QWidget* row) {
    // The button layout is the last entry and stays so. With title, field and buttons the count is
    // 3, so the row goes in at 2; later rows follow in the order of the calls.
    m_layout->insertWidget(m_layout->count() - 1, row);
}

void SheetForm::keyPressEvent(QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier; masking it lets Ctrl+Enter there match as well.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isReturn && modifiers == Qt::ControlModifier) {
        if (m_confirmButton->isEnabled())
            confirm();
        // The key is consumed even while the button is disabled.
        return event->accept();
    }
    if (event->key() == Qt::Key_Escape && modifiers == Qt::ControlModifier) {
        reject();
        return event->accept();
    }
    // Plain Return stops here, while plain Escape goes on to QDialog, which rejects the form.
    if (isReturn)
        return event->accept();
    QDialog::keyPressEvent(event);
}

void SheetForm::confirm() {
    // save() has to read the fields before accept() closes the form, because a form opened by the
    // sidebar is deleted on closing.
    save();
    accept();
}
