// The support library's DataString (the project parameters' one-line text
// of named values, secret ones enciphered): a text that reads gives a text
// that reads again to the same items with values (an empty value is an
// absent one and is not written), and that is then written the same.

#include "FuzzSupport.h"

#include <support/DataString.h>

#include <com/Error.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

namespace {

// The items with a value, as name and value.
QStringList itemsOf(zkcom::DataString* d)
{
    QStringList items;
    for (int32_t i = 0; i < d->ItemCount(); ++i) {
        const QString value = d->GetValue(com::Variant::i4(i), QString());
        if (!value.isEmpty()) items << d->ItemName(i) + u'=' + value;
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto first = com::make<zkcom::DataString>();
    try {
        first->putText(text);
    } catch (const com::Error&) {
        return 0;  // refused
    }
    const QStringList items = itemsOf(first.get());
    const QString written = first->Text();
    auto second = com::make<zkcom::DataString>();
    try {
        second->putText(written);
    } catch (const com::Error& e) {
        kxfuzz::broken("a DataString's own text is refused", written + u'\n' + e.description());
    }
    kxfuzz::expect(itemsOf(second.get()) == items, "a DataString read back has other items", written);
    kxfuzz::expect(second->Text() == written, "an unchanged DataString writes another text", written);
    return 0;
}
