#pragma once

#include <QString>

#include <exception>

// The plain textual form of an error for console lines: the case name and payload of our own
// error types (noDisplayFound, saveFailed("...")), the platform's or the store's own
// description otherwise. Never the localized text, so "Save failed: " never reaches a line.
QString plainErrorDescription(std::exception_ptr error);
