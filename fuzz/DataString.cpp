// The support library's DataString (the project parameters' one-line text
// of named values, secret ones enciphered): a text that reads gives a text
// that reads again to the same items, and that is then written the same.

#include "FuzzSupport.h"

#include <support/DataString.h>

#include <com/Error.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto first = com::make<zkcom::DataString>();
    try {
        first->putText(text);
    } catch (const com::Error&) {
        return 0;  // refused
    }
    QStringList names, values;
    for (int32_t i = 0; i < first->ItemCount(); ++i) {
        names << first->ItemName(i);
        values << first->GetValue(com::Variant::i4(i), QString());
    }
    const QString written = first->Text();
    auto second = com::make<zkcom::DataString>();
    try {
        second->putText(written);
    } catch (const com::Error& e) {
        kxfuzz::broken("a DataString's own text is refused", written + u'\n' + e.description());
    }
    kxfuzz::expect(second->ItemCount() == first->ItemCount(), "a DataString read back has other items", written);
    for (int32_t i = 0; i < second->ItemCount(); ++i) {
        kxfuzz::expect(second->ItemName(i) == names[i], "a DataString read back has other names", written);
        kxfuzz::expect(second->GetValue(com::Variant::i4(i), QString()) == values[i],
                       "a DataString read back has other values", written);
    }
    kxfuzz::expect(second->Text() == written, "an unchanged DataString writes another text", written);
    return 0;
}
