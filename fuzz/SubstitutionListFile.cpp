// A stored substitution list ("<Name>.kxsl" in the data store's folder
// "Substitution Lists"): a file whose pairs load is saved again, the saved
// file loads the same pairs and, saved once more unchanged, gives the same
// bytes; a file that does not load keeps no text in the value dictionary.

#include "ObjectLibrary.h"

#include <Object.h>

#include <documents/Lifecycle.h>
#include <documents/Singletons.h>
#include <substitution/SubstitutionList.h>
#include <substitution/SubstitutionLists.h>

#include <support/Dictionary.h>

#include <com/Error.h>

#include <QDir>
#include <QFile>

namespace {

using namespace kxlib;

com::ComPtr<zkcom::IDictionary> values;
QString folder;

using Pairs = std::vector<std::pair<QString, QString>>;

// The pairs of the stored list "Input", or false when it does not load.
bool pairsOf(Pairs& pairs, com::ComPtr<SubstitutionList>& list)
{
    list = make<SubstitutionList>();
    try {
        if (!list->InitializeExisting(QStringLiteral("Input"))) return false;
        pairs.clear();
        for (int32_t i = 0, n = list->Count(); i < n; ++i) pairs.emplace_back(list->FindWhat(i), list->ReplaceWith(i));
    } catch (const com::Error&) {
        return false;
    }
    return true;
}

QByteArray saved(SubstitutionList* list)
{
    list->putIsDirty(true);
    list->Save();
    return kxfuzz::readFile(folder + QStringLiteral("Input.kxsl"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    const QString store = kxfuzz::scratchFolder() + QStringLiteral("/store");
    folder = store + QStringLiteral("/Substitution Lists/");
    QDir().mkpath(folder);
    Utility::SetAlternateDataStore(store);
    Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
    Utility::CreateSingleton(Utility::Singleton::SubstitutionLists);
    values = Utility::SingletonInstance(Utility::Singleton::ValueDictionary).as<zkcom::IDictionary>();
    // Seeds of the product's own making: lists of no pair, one and three.
    if (!kxfuzz::seedFolder().isEmpty()) {
        const std::vector<Pairs> seeds = {
            {}, {{QStringLiteral("tbl(*)"), QStringLiteral("T(1)")}},
            {{QStringLiteral("Orders"), QStringLiteral("Sales")}, {QStringLiteral("cus*er"), QStringLiteral("client")},
             {QString(), QStringLiteral("x\\*")}}};
        for (size_t k = 0; k < seeds.size(); ++k) {
            auto list = make<SubstitutionList>();
            list->InitializeNew(QStringLiteral("Seed"));
            for (auto [find, replace] : seeds[k]) list->Add(find, replace);
            list->Save();
            kxfuzz::writeSeed(QStringLiteral("list%1").arg(k), kxfuzz::readFile(list->Path()));
            list->TearDown();
            QFile::remove(folder + QStringLiteral("Seed.kxsl"));
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(folder + QStringLiteral("Input.kxsl"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            kxfuzz::broken("the list's file cannot be written");
    }
    const int32_t textsBefore = values->ItemCount();
    Pairs pairs;
    com::ComPtr<SubstitutionList> list;
    if (!pairsOf(pairs, list)) {
        list->TearDown();
        list = nullptr;
        kxfuzz::expect(values->ItemCount() == textsBefore, "a list that did not load kept texts");
        return 0;
    }
    QByteArray first;
    try {
        first = saved(list.get());
    } catch (const com::Error& e) {
        kxfuzz::broken("a list that loaded cannot be saved", e.description());
    }
    list->TearDown();
    Pairs again;
    kxfuzz::expect(pairsOf(again, list), "a saved list does not load");
    kxfuzz::expect(again == pairs, "a saved list loads other pairs");
    kxfuzz::expect(saved(list.get()) == first, "an unchanged list saves other bytes");
    list->TearDown();
    list = nullptr;
    kxfuzz::expect(values->ItemCount() == textsBefore, "a list torn down kept texts");
    return 0;
}
