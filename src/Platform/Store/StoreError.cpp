/*
 * Holds the text as UTF-8 for what() and as a QString for description().
 */
#include "Platform/Store/StoreError.h"

StoreError::StoreError(const QString& description)
    : std::runtime_error(description.toStdString())
    , m_description(description) {}
