#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace runtime {

// Fonts as the windows name them, with the Noto CJK faces as fallbacks so that
// Chinese captions show on a desktop without the Windows faces.
[[nodiscard]] QFont songti(double points); // 宋体
[[nodiscard]] QFont heiti(double points);  // 黑体
[[nodiscard]] QFont uiFont();              // the default font of every control

// The program's icon, from its 16 and 32 pixel pictures.
[[nodiscard]] QIcon programIcon();

} // namespace runtime
