#pragma once

#include <QString>

namespace email_kit_impl {

// One line of an SMTP server's reply.
class SmtpLine
{
public:
    bool m_isValid = false;
    bool m_isLast = false; // a space after the code; a hyphen marks a continuation line
    qint32 m_code = 0;
    QString m_keyword;    // the first word of the reply text
    QString m_parameters; // the text behind the first word
};

} // namespace email_kit_impl
