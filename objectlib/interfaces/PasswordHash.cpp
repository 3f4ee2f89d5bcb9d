#include "PasswordHash.h"

namespace kxlib {

int32_t PasswordHash(const QString& text)
{
    if (text.isEmpty()) return 0;
    int64_t acc = 0;
    int64_t position = 0;
    for (QChar c : text) {
        ++position;
        const int64_t code = c.unicode() < 256 ? c.unicode() : int64_t('?');
        acc = (acc * kPasswordHashMultiplier + (code * code * position) % kPasswordHashSquareModulus + position +
               code) %
              kPasswordHashModulus;
    }
    return static_cast<int32_t>(acc + 1);
}

}  // namespace kxlib
