/*
 * Builds headers that are not null, even from empty texts.
 */
#include "HttpHeader.h"

HttpHeader::HttpHeader(const QString &name, const QString &value) : m_isNull(false), m_name(name), m_value(value) {}
