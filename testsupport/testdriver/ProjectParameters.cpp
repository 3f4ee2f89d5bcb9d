#include "ProjectParameters.h"

#include <support/DataString.h>

namespace kxtestdrv {

QString parametersFor(const QString& fixturePath)
{
    auto text = com::make<zkcom::DataString>();
    text->SetValue(QString::fromUtf16(kFixtureItem), fixturePath, false);
    return text->Text();
}

QString fixtureOf(const QString& parameters)
{
    if (parameters.isEmpty()) return {};
    auto text = com::make<zkcom::DataString>();
    text->putText(parameters);
    return text->GetValue(com::Variant(QString::fromUtf16(kFixtureItem)), QString());
}

}  // namespace kxtestdrv
