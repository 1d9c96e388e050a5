#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The frame of the folder and tag forms: a title, a name field, and Cancel and confirm
// buttons; what sits between the field and the buttons is up to the form. Return in the field
// confirms nothing; Ctrl+Return confirms while the confirm button is enabled (it is while the
// name is not empty, blanks count); Ctrl+Escape cancels. Confirming calls `save()` and closes
// the form whatever the store answered.
class SheetForm : public QDialog {
    Q_OBJECT

public:
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QString title() const;

protected:
    SheetForm(const QString& title, const QString& placeholder, const QString& name,
              const QString& confirmTitle, QWidget* parent);

    // Adds a row between the name field and the buttons.
    void addRow(QWidget* row);
    virtual void save() = 0;

    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    QVBoxLayout* m_layout;
    QLabel* m_title;
    QLineEdit* m_nameField;
    QPushButton* m_cancelButton;
    QPushButton* m_confirmButton;
};
