#pragma once

#include "TextMarkupType.h"

#include <QHash>
#include <QString>

class MentionResolver;

// The plain-text body of a text-message push, made from the stored text of
// any markup.
class PushTextUtil
{
public:
    // The longest body, before its mentions are replaced and after, in
    // UTF-16 code units.
    static constexpr qsizetype MaxBodyLength = 256;
    // The longest name of a sender or caller in a push, in UTF-16 code
    // units, a user name's longest: a display name is a nickname or a full
    // name of up to the profile's 64 KiB, and the push services refuse a
    // payload of more than 4 KiB.
    static constexpr qsizetype MaxNameLength = 128;
    // The head of a Markdown text that is rendered for the body, in UTF-16
    // code units: md4c spends about a microsecond on each character of some
    // texts (a run of brackets), a second on a message of the longest kind,
    // and the body keeps only the first 256 characters of what it renders.
    static constexpr qsizetype MaxMarkdownLength = 16384;

    // The text as plain text (an empty conversion falls back to the text as
    // stored), cut to MaxBodyLength, never through a surrogate pair or a
    // mention's id, then its mentions replaced, cut again:
    // 32 mentions of users with names of 128 took it past 4 KiB. Of a
    // Markdown text only the first MaxMarkdownLength units are rendered.
    static QString textMessageBody(const QString &text, const TextMarkupType &markupType,
                                   const MentionResolver &mentionResolver);

    // Tags dropped, character references decoded one level deep when asked;
    // white space stays as it is.
    static QString htmlToPlainText(const QString &html, bool decodeCharacterReferences);
    // One candidate from "&" up to its ";" (or the end): the decoded text, or
    // empty when it is no reference that decodes.
    static QString decodeCharacterReference(const QString &candidate);
    // md4c's HTML with its GitHub dialect; empty when md4c fails.
    static QString markdownToHtml(const QString &markdown);

    // The named references of HTML 4.01 and "apos", case-sensitive.
    static const QHash<QString, QString> &namedCharacterReferences();
};
