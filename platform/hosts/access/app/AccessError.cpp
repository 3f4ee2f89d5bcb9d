#include "AccessError.h"

#include "JetError.h"
#include "com/VbErrors.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace acc {

com::Error accessError(int number, const QString& subject)
{
    static const QHash<int, QString> texts = {
        {2001, u"You canceled the previous operation."_s},
        {2046, u"The command or action '|' isn't available now."_s},
        {2101, u"The setting you entered isn't valid for this property."_s},
        {2102, u"The form name '|' is misspelled or refers to a form that doesn't exist."_s},
        {2103, u"The report name '|' you entered in either the property sheet or macro refers to a report "
               u"that doesn't exist."_s},
        {2104, u"You entered the control name '|', which is already in use."_s},
        {2128, u"Microsoft Access encountered errors while importing '|'."_s},
        {2135, u"This property is read-only and can't be set."_s},
        {2136, u"To set this property, open the form or report in Design view."_s},
        {2450, u"Microsoft Access can't find the form '|' referred to in a macro expression or Visual Basic "
               u"code."_s},
        {2451, u"The report name '|' you entered is misspelled or refers to a report that isn't open or "
               u"doesn't exist."_s},
        {2455, u"You entered an expression that has an invalid reference to the property |."_s},
        {2456, u"The number you used to refer to the form or report is invalid."_s},
        {2462, u"The section number you entered is invalid."_s},
        {2464, u"You entered an expression that has an invalid reference to the GroupLevel property."_s},
        {2465, u"Microsoft Access can't find the field '|' referred to in your expression."_s},
        {2467, u"The expression you entered refers to an object that is closed or doesn't exist."_s},
        {2501, u"The | action was canceled."_s},
        {2516, u"Microsoft Access can't find the module '|'."_s},
        {2517, u"Microsoft Access can't find the procedure '|'."_s},
        {3197, jet::JetError::textOf(3197)},
        {7867, u"You already have the database open."_s},
        {7874, u"Microsoft Access can't find the object '|'."_s},
    };
    QString text = texts.value(number, com::vbErrorText(number));
    text.replace(u'|', subject);
    return com::Error(com::vbErrorHResult(number), text, u"Microsoft Access"_s);
}

}  // namespace acc
