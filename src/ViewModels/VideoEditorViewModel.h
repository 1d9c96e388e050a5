#pragma once

#include "Platform/MediaAsset/MediaAsset.h"
#include "Platform/MediaPlayer/MediaPlayer.h"
#include "ViewModels/TimeRange.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// The state of a video-trimming view: the loaded movie, its player and playhead, the trim
// range, split points, segments marked as deleted, and a strip of thumbnails. Used on the
// main thread; loading reads the file on a worker thread.
class VideoEditorViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasAsset READ hasAsset NOTIFY assetChanged)
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY playerChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double playheadPosition READ playheadPosition WRITE setPlayheadPosition NOTIFY
                   playheadPositionChanged)
    Q_PROPERTY(double trimStart READ trimStart WRITE setTrimStart NOTIFY trimStartChanged)
    Q_PROPERTY(double trimEnd READ trimEnd WRITE setTrimEnd NOTIFY trimEndChanged)
    Q_PROPERTY(QList<double> splits READ splits WRITE setSplits NOTIFY splitsChanged)
    Q_PROPERTY(QList<TimeRange> deletedSegments READ deletedSegments WRITE setDeletedSegments NOTIFY
                   deletedSegmentsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QList<QImage> thumbnails READ thumbnails NOTIFY thumbnailsChanged)

public:
    using AssetFactory = std::function<std::shared_ptr<MediaAsset>(const QString& path)>;
    using PlayerFactory = std::function<std::shared_ptr<MediaPlayer>(const QString& path)>;

    static constexpr int thumbnailCount = 20;
    static constexpr QSize thumbnailSize{120, 68};
    static constexpr double playheadInterval = 0.1;

    // Without factories the movie is read through FFmpeg and played through Qt Multimedia.
    explicit VideoEditorViewModel(AssetFactory makeAsset = {}, PlayerFactory makePlayer = {},
                                  QObject* parent = nullptr);
    ~VideoEditorViewModel() override;

    // Loads the movie at `path`: its duration (0 when it cannot be read), a player, the
    // thumbnails, then the playhead observer. Never fails; emits videoLoaded() when done.
    // Loading another movie replaces the first one and its observer.
    void loadVideo(const QString& path);

    void play();
    void pause();
    // Seeks the player exactly to `seconds` and moves the playhead there at once; the time is
    // not clamped.
    void seek(double seconds);
    // Adds the playhead as a split point when it lies strictly inside the trim range and is
    // not one already.
    void splitAtPlayhead();
    // Marks the segment between the trim bounds and split points that holds `seconds`; on a
    // split point the segment before it.
    void deleteSegment(double seconds);

    bool hasAsset() const { return asset_ != nullptr; }
    bool hasPlayer() const { return player_ != nullptr; }
    MediaAsset* asset() const { return asset_.get(); }
    MediaPlayer* player() const { return player_.get(); }
    double duration() const { return duration_; }
    double playheadPosition() const { return playheadPosition_; }
    double trimStart() const { return trimStart_; }
    double trimEnd() const { return trimEnd_; }
    QList<double> splits() const { return splits_; }
    QList<TimeRange> deletedSegments() const { return deletedSegments_; }
    bool isPlaying() const { return isPlaying_; }
    QList<QImage> thumbnails() const { return thumbnails_; }

    void setPlayheadPosition(double seconds);
    void setTrimStart(double seconds);
    void setTrimEnd(double seconds);
    void setSplits(const QList<double>& splits);
    void setDeletedSegments(const QList<TimeRange>& segments);

    // The times of the thumbnail frames of a movie of `duration` seconds: twenty, evenly
    // spaced from 0, the end never sampled, each on the 1/600 s grid.
    static QList<double> thumbnailTimes(double duration);

signals:
    void assetChanged();
    void playerChanged();
    void durationChanged();
    void playheadPositionChanged();
    void trimStartChanged();
    void trimEndChanged();
    void splitsChanged();
    void deletedSegmentsChanged();
    void isPlayingChanged();
    void thumbnailsChanged();
    void videoLoaded();

private:
    void durationLoaded(std::uint64_t generation, std::optional<double> loaded,
                        const QString& path);
    void thumbnailsLoaded(std::uint64_t generation, const QList<QImage>& images);
    void removeTimeObserver();
    void setDuration(double seconds);
    void setIsPlaying(bool playing);
    void setThumbnails(const QList<QImage>& images);

    AssetFactory makeAsset_;
    PlayerFactory makePlayer_;
    std::uint64_t generation_ = 0;

    std::shared_ptr<MediaAsset> asset_;
    std::shared_ptr<MediaPlayer> player_;
    double duration_ = 0;
    double playheadPosition_ = 0;
    double trimStart_ = 0;
    double trimEnd_ = 0;
    QList<double> splits_;
    QList<TimeRange> deletedSegments_;
    bool isPlaying_ = false;
    QList<QImage> thumbnails_;
    MediaPlayer::ObserverToken timeObserver_ = 0;
    // The player and token that the teardown removes the observer from.
    std::shared_ptr<MediaPlayer> playerForCleanup_;
    MediaPlayer::ObserverToken timeObserverForCleanup_ = 0;
};
