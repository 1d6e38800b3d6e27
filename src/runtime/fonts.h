#pragma once

#include <QFont>
#include <QString>

namespace runtime {

// Fonts as the windows name them, with the Noto CJK faces as fallbacks so that
// Chinese captions show on a desktop without the Windows faces.
[[nodiscard]] QFont songti(double points);  // 宋体
[[nodiscard]] QFont heiti(double points);   // 黑体
[[nodiscard]] QFont uiFont();               // the default font of every control

} // namespace runtime
