// A stored object or property filter ("<Name>.kxof" in the data store's
// folder "Object Filters", ".kxpf" in "Property Filters"): a file whose
// text reads is saved again, the saved file reads the same text, and saved
// once more unchanged it gives the same bytes; its text compiles or is
// refused.
//
// Input: one byte (bit 0: a property filter), then the file's bytes. The
// first run's seeds are filters the library saves.

#include "ObjectLibrary.h"

#include <Object.h>

#include <documents/Lifecycle.h>
#include <documents/Singletons.h>
#include <filters/ObjectFilter.h>
#include <filters/PropertyFilter.h>

#include <com/Error.h>

#include <QDir>
#include <QFile>

namespace {

using namespace kxlib;

QString store;

struct Kind {
    const char* folder;
    const char* extension;
};
constexpr Kind kKinds[] = {{"Object Filters", "kxof"}, {"Property Filters", "kxpf"}};

QString fileOf(const Kind& kind, const QString& name)
{
    return store + u'/' + QLatin1StringView(kind.folder) + u'/' + name + u'.' + QLatin1StringView(kind.extension);
}

template <class Filter>
bool textOf(com::ComPtr<Filter>& filter, QString& text)
{
    filter = make<Filter>();
    try {
        if (!filter->InitializeExisting(QStringLiteral("Input"))) return false;
        text = filter->Text();
    } catch (const com::Error&) {
        return false;
    }
    return true;
}

template <class Filter>
QByteArray saved(Filter* filter, const Kind& kind)
{
    filter->putIsDirty(true);
    filter->Save();
    return kxfuzz::readFile(fileOf(kind, QStringLiteral("Input")));
}

template <class Filter>
void check(const Kind& kind)
{
    com::ComPtr<Filter> filter;
    QString text;
    if (!textOf(filter, text)) return;
    (void)filter->Compile();
    QByteArray first;
    try {
        first = saved(filter.get(), kind);
    } catch (const com::Error& e) {
        kxfuzz::broken("a filter that read cannot be saved", e.description());
    }
    QString again;
    kxfuzz::expect(textOf(filter, again), "a saved filter does not read");
    kxfuzz::expect(again == text, "a saved filter reads another text", text + QStringLiteral(" became ") + again);
    kxfuzz::expect(saved(filter.get(), kind) == first, "an unchanged filter saves other bytes");
}

template <class Filter>
void writeSeed(const Kind& kind, const QString& text, const char* name, char selector)
{
    auto filter = make<Filter>();
    filter->InitializeNew(QStringLiteral("Seed"));
    filter->putText(text);
    filter->Save();
    kxfuzz::writeSeed(QString::fromLatin1(name), QByteArray(1, selector) + kxfuzz::readFile(filter->Path()));
    QFile::remove(fileOf(kind, QStringLiteral("Seed")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    store = kxfuzz::scratchFolder() + QStringLiteral("/store");
    for (const Kind& kind : kKinds) QDir().mkpath(store + u'/' + QLatin1StringView(kind.folder));
    Utility::SetAlternateDataStore(store);
    Utility::CreateSingleton(Utility::Singleton::ObjectFilters);
    Utility::CreateSingleton(Utility::Singleton::PropertyFilters);
    if (!kxfuzz::seedFolder().isEmpty()) {
        writeSeed<ObjectFilter>(kKinds[0], QStringLiteral("{Shop.Forms.*}\r\n- {Shop.Forms.frmOld*}"),
                                "object", 0);
        writeSeed<PropertyFilter>(kKinds[1], QStringLiteral("{*.*.Caption}\r\n{Access.Form.*}\r\n- {*.*.Tag}"), "property", 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const Kind& kind = kKinds[data[0] & 1];
    {
        QFile file(fileOf(kind, QStringLiteral("Input")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) != qint64(size - 1))
            kxfuzz::broken("the filter's file cannot be written");
    }
    if (data[0] & 1) check<PropertyFilter>(kind);
    else check<ObjectFilter>(kind);
    return 0;
}
