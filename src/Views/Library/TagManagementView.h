#pragma once

#include "Views/Library/SheetForm.h"

#include <QColor>
#include <QList>
#include <QStringList>

class CDTag;
class ColorSwatch;
class PersistenceController;

// Creates a tag ("New Tag", "Create") or edits one's name and colour ("Edit Tag", "Save").
// Both values are written exactly as held, only on confirm; a colour the form does not know
// is written back unchanged; store errors are dropped.
class TagManagementView : public SheetForm {
    Q_OBJECT

public:
    TagManagementView(PersistenceController& persistence, CDTag* existingTag,
                      QWidget* parent = nullptr);

    // "red", "orange", "yellow", "green", "blue", "purple", "pink", "gray".
    static QStringList colorOptions();
    // The colour of one of those names (exact, case-sensitive); blue for any other text.
    static QColor colorForName(const QString& name);

    QString tagColor() const { return m_tagColor; }
    const QList<ColorSwatch*>& swatches() const { return m_swatches; }

protected:
    void save() override;

private:
    void chooseColor(const QString& name);

    PersistenceController& m_persistence;
    CDTag* m_existingTag;
    QString m_tagColor;
    QList<ColorSwatch*> m_swatches;
};
