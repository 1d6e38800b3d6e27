// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/pattern.h"

#include "system/error.h"
#include "system/uitext.h"

namespace sys {

namespace {
// Matches file names against a semicolon-separated list of wildcard patterns. The constructor
// splits and trims the text once; matches() then tries the parts in order until wildcardMatch()
// accepts one.
bool sameChar(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}
} // namespace

bool wildcardMatch(QStringView pattern, QStringView name)
{
    // Iterative matcher with one backtrack point: linear for the usual patterns.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        // A star is kept out of the literal comparison, so a "*" in the name cannot use it up as
        // an ordinary character.
        if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && sameChar(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            // The latest star takes one more character and the rest is retried: "*ab" on "aab"
            // fails at the second "a", then matches from there.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Leftover stars match nothing: "a*" accepts "a", "a?" does not.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

FilePattern::FilePattern(const QString &pattern) : text_(pattern)
{
    if (pattern.contains(QLatin1Char('/')) || pattern.contains(QChar(0)))
        throw Error(VESKARIN_UI_TEXT("sys::FilePattern", "无效的文件格式"));
    for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        // wildcardMatch() would demand a dot for "*.*", hence the flag.
        if (trimmed == QLatin1String("*.*") || trimmed == QLatin1String("*"))
            matchesAll_ = true;
        parts_.append(trimmed);
    }
    // Text like " ; " leaves no parts.
    if (parts_.isEmpty())
        matchesAll_ = true;
}

bool FilePattern::matches(const QString &name) const
{
    if (matchesAll_)
        return true;
    for (const QString &part : parts_) {
        // A trailing dot means "no extension": "*." lists the names without a dot.
        if (part.size() > 1 && part.endsWith(QLatin1Char('.'))) {
            // "*." is tried as "*", so "Makefile" passes and "a.txt" does not.
            if (!name.contains(QLatin1Char('.')) && wildcardMatch(QStringView(part).chopped(1), name))
                return true;
        } else if (wildcardMatch(part, name)) {
            return true;
        }
    }
    return false;
}

} // namespace sys
