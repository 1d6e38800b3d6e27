// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// A file list pattern with the classic wildcard rules: case-insensitive, "*"
// any run of characters, "?" one character, "*.*" every name (with or without
// a dot), several patterns separated by ";". An empty pattern lists every file.
class FilePattern {
public:
    FilePattern() : FilePattern(QStringLiteral("*.*")) {}
    // Throws Error for a pattern the file list cannot use (a path separator or a NUL).
    explicit FilePattern(const QString &pattern);

    [[nodiscard]] const QString &text() const { return text_; }
    [[nodiscard]] bool matches(const QString &name) const;

private:
    QString text_;
    QStringList parts_;
    bool matchesAll_ = false;
};

[[nodiscard]] bool wildcardMatch(QStringView pattern, QStringView name);

} // namespace sys
