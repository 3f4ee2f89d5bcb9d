/*
 * Builds one sentence from the name and whichever bounds apply, then throws it as a com::Error.
 */
#include "LengthError.h"

#include <com/Error.h>

using namespace Qt::StringLiterals;

namespace zkhandler {

void RaiseLengthError(const QString& name, int32_t minimum, int32_t maximum)
{
    QString text = name;
    // Bounds 0 and 64 give "must be no more than 64", 1 and 0 give "must be no less than 1", 1 and
    // 64 name both.
    if (minimum == maximum)
        text += u" must be exactly "_s + QString::number(maximum);
    else if (minimum == 0)
        text += u" must be no more than "_s + QString::number(maximum);
    else if (maximum == 0)
        text += u" must be no less than "_s + QString::number(minimum);
    else
        text += u" must be no less than "_s + QString::number(minimum) + u" and no more than "_s +
                QString::number(maximum);
    text += u" characters in length."_s;
    throw com::Error(kErrLengthError, text, QString());
}

}  // namespace zkhandler
