#include "AccountList.h"

#include "DaoError.h"
#include "DaoLibrary.h"

using namespace com;

namespace dao {

const IID& Account::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A115}"));
    return id;
}

const IID& Accounts::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A116}"));
    return id;
}

const InterfaceTable<Account>& DaoAccount::dispatchTable()
{
    static const auto table = InterfaceTable<Account>(QStringLiteral("Account"), QStringLiteral("Account"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Name"), 0, &Account::Name);
    return table;
}

const InterfaceTable<Accounts>& AccountList::dispatchTable()
{
    static const auto table = InterfaceTable<Accounts>(QStringLiteral("Accounts"), QStringLiteral("Accounts"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Accounts::Count)
                                  .propget(QStringLiteral("Item"), 0, &Accounts::Item, {"Item"})
                                  .method(QStringLiteral("Refresh"), 2, &Accounts::Refresh)
                                  .method(QStringLiteral("Append"), 100, &Accounts::Append, unbuiltParams())
                                  .method(QStringLiteral("Delete"), 101, &Accounts::Delete, unbuiltParams());
    return table;
}

ComPtr<Account> AccountList::Item(const Variant& index)
{
    return com::make<DaoAccount>(m_names[itemIndex(m_names, index, QStringLiteral("Accounts"))]);
}

}  // namespace dao
