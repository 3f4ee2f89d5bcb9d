/*
 * Builds the com::Error thrown by the command-bar objects, from a VB run-time number or a Jet
 * error.
 */
#include "MsoError.h"

#include "com/VbErrors.h"

namespace mso {

com::Error msoError(int number)
{
    return com::Error(com::vbErrorHResult(number), com::vbErrorText(number), QStringLiteral("Office"));
}

com::Error msoError(const jet::JetError& error)
{
    return com::Error(com::vbErrorHResult(error.number()), error.text(), QStringLiteral("Office"));
}

}  // namespace mso
