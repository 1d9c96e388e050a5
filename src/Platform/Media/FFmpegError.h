#pragma once

#include <QString>

// FFmpeg's own text for one of its negative error codes, e.g. "No such file or directory".
QString ffmpegErrorText(int code);
