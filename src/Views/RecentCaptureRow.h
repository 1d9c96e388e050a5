#pragma once

#include "Views/MenuBarRow.h"

#include <QDateTime>
#include <QPointer>

#include <optional>

class CDCapture;

// One recent capture in the tray panel: its thumbnail (read from its file at every paint, with
// a placeholder symbol when there is none), its title and how long ago it was made. Clicking
// it does nothing.
class RecentCaptureRow : public MenuBarRow {
    Q_OBJECT

public:
    static constexpr QSize thumbnailSize{36, 24};

    explicit RecentCaptureRow(CDCapture* capture, QWidget* parent = nullptr);

    CDCapture* capture() const { return m_capture; }

    // The record's title, "Untitled" when it has none.
    QString titleText() const;
    // How long ago the record was made; nothing when it has no creation date.
    std::optional<QString> dateText() const;
    // The symbol drawn in place of the thumbnail, empty while the thumbnail file loads.
    QString placeholderSymbol() const;

    // "just now", "5 min ago", "in 2 hr", "3 days ago": the distance from `now`, rounded down
    // to the largest whole unit.
    static QString relativeDateText(const QDateTime& date, const QDateTime& now);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QImage loadThumbnail() const;

    CDCapture* m_capture;
};
