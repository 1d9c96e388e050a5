#include "Platform/MovieWriter/Mp4Output.h"

#include "Platform/Media/FFmpegError.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/opt.h>
}

Mp4Output::~Mp4Output() {
    if (format_ == nullptr)
        return;
    if (opened_)
        avio_closep(&format_->pb);
    avformat_free_context(format_);
}

bool Mp4Output::create(const QString& path, QString& error) {
    path_ = path;
    if (QFileInfo::exists(path)) {
        error = QStringLiteral("A file already exists at %1").arg(path);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    const int rc = avformat_alloc_output_context2(&format_, nullptr, "mp4", name.constData());
    if (rc < 0) {
        error = ffmpegErrorText(rc);
        return false;
    }
    // An audio track that falls silent must not hold video packets back for long: they
    // would be missing from the file after a crash.
    format_->max_interleave_delta = 1'000'000;
    format_->flush_packets = 1;
    return true;
}

int Mp4Output::addStream(const AVCodecContext* encoder, QString& error) {
    AVStream* stream = avformat_new_stream(format_, nullptr);
    if (stream == nullptr) {
        error = QStringLiteral("Cannot add a stream to the movie");
        return -1;
    }
    const int rc = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (rc < 0) {
        error = ffmpegErrorText(rc);
        return -1;
    }
    stream->time_base = encoder->time_base;
    return stream->index;
}

bool Mp4Output::wantsGlobalHeader() const {
    return (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

bool Mp4Output::open(QString& error) {
    const QByteArray name = QFile::encodeName(path_);
    // AVIO_FLAG_WRITE truncates; create() has already refused an existing file.
    int rc = avio_open(&format_->pb, name.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = QStringLiteral("Cannot create %1: %2").arg(path_, ffmpegErrorText(rc));
        return false;
    }
    opened_ = true;
    madeFile_ = true;
    // delay_moov writes the header with the first fragment, when the tracks' start offsets
    // (B-frame reordering, AAC priming) are known and go into edit lists.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+delay_moov+default_base_moof", 0);
    rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = ffmpegErrorText(rc);
        return false;
    }
    return true;
}

bool Mp4Output::write(AVPacket* packet, int stream, AVRational encoderTimeBase, QString& error) {
    packet->stream_index = stream;
    av_packet_rescale_ts(packet, encoderTimeBase, format_->streams[stream]->time_base);
    const int rc = av_interleaved_write_frame(format_, packet);
    if (rc < 0) {
        error = QStringLiteral("Cannot write the movie: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    return true;
}

bool Mp4Output::close(QString& error) {
    int rc = av_write_trailer(format_);
    const int closed = avio_closep(&format_->pb);
    opened_ = false;
    if (rc >= 0)
        rc = closed;
    if (rc < 0) {
        error = QStringLiteral("Cannot finish the movie: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    return true;
}

void Mp4Output::discard() {
    if (opened_) {
        avio_closep(&format_->pb);
        opened_ = false;
    }
    // Only a file this output made is removed, never one that was there before.
    if (madeFile_)
        QFile::remove(path_);
}
