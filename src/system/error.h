// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace sys {

// The one failure type of the program: "a step raises an error" means
// that it throws this. Handlers catch it in the style their window needs.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    [[nodiscard]] const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace sys
