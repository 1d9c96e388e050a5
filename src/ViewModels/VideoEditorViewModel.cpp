/*
 * Loads a movie in two background steps and keeps the editing state around it. loadVideo opens the
 * asset and has its duration read on the thread pool; durationLoaded then makes the player and
 * starts the thumbnails; thumbnailsLoaded attaches the playhead observer and emits videoLoaded.
 * Both continuations run on the main thread and give up when generation_ has moved on, so only the
 * latest load changes the state. The setters compare first and emit only when the value differs.
 */
#include "ViewModels/VideoEditorViewModel.h"

#include "Platform/MediaAsset/FFmpegMediaAsset.h"
#include "Platform/MediaPlayer/QtMediaPlayer.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// Runs `work` on the thread pool and hands its result to `done` on the main thread, unless
// `owner` is gone by then.
template <typename Work, typename Done>
void runInBackground(QObject* owner, Work work, Done done) {
    using Result = decltype(work());
    // The watcher is a child of the owner, and the owner is also the connection's context, so
    // `done` is dropped when the owner dies. The work itself still runs to its end on the pool and
    // must therefore own whatever it uses.
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, owner, [watcher, done] {
        done(watcher->result());
        watcher->deleteLater();
    });
    // The future is set after the connection is made; a job that finishes at once could otherwise
    // signal before anyone listens.
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// Rounds to the nearest 1/600 s: 0.333 s is 199.8 ticks, which becomes 200 / 600 = 0.3333 s.
double onTimescale600(double seconds) {
    return std::round(seconds * 600) / 600;
}

} // namespace

VideoEditorViewModel::VideoEditorViewModel(AssetFactory makeAsset, PlayerFactory makePlayer,
                                           QObject* parent)
    : QObject(parent)
    , makeAsset_(std::move(makeAsset))
    , makePlayer_(std::move(makePlayer)) {
    if (!makeAsset_)
        makeAsset_ = [](const QString& path) { return std::make_shared<FFmpegMediaAsset>(path); };
    if (!makePlayer_)
        makePlayer_ = [](const QString& path) { return std::make_shared<QtMediaPlayer>(path); };
}

VideoEditorViewModel::~VideoEditorViewModel() {
    removeTimeObserver();
}

// A token of 0 stands for no observer. Clearing both tokens makes a repeated call harmless, which
// matters because both loadVideo and the destructor come through here.
void VideoEditorViewModel::removeTimeObserver() {
    if (playerForCleanup_ != nullptr && timeObserverForCleanup_ != 0)
        playerForCleanup_->removeTimeObserver(timeObserverForCleanup_);
    timeObserverForCleanup_ = 0;
    timeObserver_ = 0;
}

void VideoEditorViewModel::loadVideo(const QString& path) {
    // Results carry the number of the load that asked for them, so an answer that arrives after a
    // newer call can be recognised as stale.
    const std::uint64_t generation = ++generation_;
    // One observer at a time: the previous movie's stops here.
    removeTimeObserver();
    asset_ = makeAsset_(path);
    emit assetChanged();
    // The worker gets its own shared pointer: a later load may replace asset_ while this read is
    // still going on.
    std::shared_ptr<MediaAsset> asset = asset_;
    runInBackground(
        this, [asset] { return asset->loadDuration(); },
        [this, generation, path](std::optional<double> loaded) {
            durationLoaded(generation, loaded, path);
        });
}

void VideoEditorViewModel::durationLoaded(std::uint64_t generation, std::optional<double> loaded,
                                          const QString& path) {
    if (generation != generation_)
        return;
    // A duration that cannot be read or is not a number counts as an empty movie.
    setDuration(loaded && std::isfinite(*loaded) ? *loaded : 0.0);
    // Follows setDuration, since duration_ is read here and again for the thumbnail times.
    setTrimEnd(duration_);
    player_ = makePlayer_(path);
    playerForCleanup_ = player_;
    emit playerChanged();

    std::shared_ptr<MediaAsset> asset = asset_;
    const QList<double> times = thumbnailTimes(duration_);
    runInBackground(
        this,
        [asset, times] {
            QList<QImage> images;
            for (double t : times) {
                // A frame that cannot be read is skipped, so the strip may hold fewer than
                // thumbnailCount images. Those kept are stretched to exactly thumbnailSize,
                // whatever the movie's aspect ratio.
                const std::optional<QImage> frame = asset->frameImage(t, thumbnailSize);
                if (frame && !frame->isNull())
                    images.append(frame->scaled(thumbnailSize, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation));
            }
            return images;
        },
        [this, generation](const QList<QImage>& images) { thumbnailsLoaded(generation, images); });
}

void VideoEditorViewModel::thumbnailsLoaded(std::uint64_t generation, const QList<QImage>& images) {
    // Checked a second time, because another load may have begun while the frames were being
    // decoded.
    if (generation != generation_)
        return;
    setThumbnails(images);
    if (player_ != nullptr) {
        // The observer's calls are dropped with this object; each tick moves the playhead
        // one event-loop turn later, as a separate step on the main thread.
        timeObserver_ =
            player_->addPeriodicTimeObserver(playheadInterval, this, [this](double seconds) {
                QMetaObject::invokeMethod(
                    this, [this, seconds] { setPlayheadPosition(seconds); }, Qt::QueuedConnection);
            });
    } else {
        timeObserver_ = 0;
    }
    timeObserverForCleanup_ = timeObserver_;
    emit videoLoaded();
}

QList<double> VideoEditorViewModel::thumbnailTimes(double duration) {
    QList<double> times;
    // A 10 s movie has a step of 0.5 s and gives 0, 0.5 and so on up to 9.5. A duration of 0 gives
    // twenty zeros.
    for (int i = 0; i < thumbnailCount; ++i)
        times.append(onTimescale600(duration / thumbnailCount * i));
    return times;
}

void VideoEditorViewModel::play() {
    if (player_ != nullptr)
        player_->play();
    // The flag is set even without a player, so it tells what was asked for and not what the
    // player reports.
    setIsPlaying(true);
}

void VideoEditorViewModel::pause() {
    if (player_ != nullptr)
        player_->pause();
    setIsPlaying(false);
}

void VideoEditorViewModel::seek(double seconds) {
    // Only the player gets the rounded time: seek(0.333) sends it to 200/600 s while the playhead
    // shows 0.333.
    if (player_ != nullptr)
        player_->seek(onTimescale600(seconds));
    setPlayheadPosition(seconds);
}

void VideoEditorViewModel::splitAtPlayhead() {
    const double p = playheadPosition_;
    // A split on a trim bound would create a segment of zero length.
    if (!(trimStart_ < p && p < trimEnd_))
        return;
    if (splits_.contains(p))
        return;
    splits_.append(p);
    std::sort(splits_.begin(), splits_.end());
    emit splitsChanged();
}

void VideoEditorViewModel::deleteSegment(double seconds) {
    QList<double> bounds;
    bounds.append(trimStart_);
    bounds.append(splits_);
    bounds.append(trimEnd_);
    // Sorting is needed although splitAtPlayhead keeps its list in order: setSplits takes a list
    // in any order, and its points may lie outside the trim range.
    std::sort(bounds.begin(), bounds.end());
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const TimeRange segment{bounds[i], bounds[i + 1]};
        // Segments include both ends, so neighbours share a split point and the first match wins.
        // With trim 0 to 10 and a split at 4, the time 4 marks 0 to 4. A time outside all segments
        // marks nothing.
        if (!segment.contains(seconds))
            continue;
        // Compares both bounds exactly; a segment marked before its trim bound moved counts as a
        // different one.
        if (deletedSegments_.contains(segment))
            return;
        deletedSegments_.append(segment);
        emit deletedSegmentsChanged();
        return;
    }
}

void VideoEditorViewModel::setPlayheadPosition(double seconds) {
    if (playheadPosition_ == seconds)
        return;
    playheadPosition_ = seconds;
    emit playheadPositionChanged();
}

void VideoEditorViewModel::setTrimStart(double seconds) {
    if (trimStart_ == seconds)
        return;
    trimStart_ = seconds;
    emit trimStartChanged();
}

void VideoEditorViewModel::setTrimEnd(double seconds) {
    if (trimEnd_ == seconds)
        return;
    trimEnd_ = seconds;
    emit trimEndChanged();
}

void VideoEditorViewModel::setSplits(const QList<double>& splits) {
    if (splits_ == splits)
        return;
    splits_ = splits;
    emit splitsChanged();
}

void VideoEditorViewModel::setDeletedSegments(const QList<TimeRange>& segments) {
    if (deletedSegments_ == segments)
        return;
    deletedSegments_ = segments;
    emit deletedSegmentsChanged();
}

// A second movie of equal length emits no durationChanged; videoLoaded is the signal that marks
// the end of a load.
void VideoEditorViewModel::setDuration(double seconds) {
    if (duration_ == seconds)
        return;
    duration_ = seconds;
    emit durationChanged();
}

void VideoEditorViewModel::setIsPlaying(bool playing) {
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    emit isPlayingChanged();
}

void VideoEditorViewModel::setThumbnails(const QList<QImage>& images) {
    if (thumbnails_ == images)
        return;
    thumbnails_ = images;
    emit thumbnailsChanged();
}
