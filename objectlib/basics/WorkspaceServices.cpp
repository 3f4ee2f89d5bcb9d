#include "WorkspaceServices.h"

#include <QtGlobal>

namespace kxlib {

WorkspaceServices& WorkspaceServices::product()
{
    static WorkspaceServices root;
    return root;
}

WorkspaceServices& WorkspaceServices::stated()
{
    static WorkspaceServices root;
    return root;
}

WorkspaceServices*& WorkspaceServices::current()
{
    static WorkspaceServices* root = nullptr;
    return root;
}

WorkspaceServices& WorkspaceServices::Current()
{
    WorkspaceServices* root = current();
    return root ? *root : product();
}

void WorkspaceServices::RestoreProduct()
{
    product().m_slots = stated().m_slots;
}

WorkspaceServices::Scoped::Scoped(From from) : m_root(from == Stated ? stated() : Current()), m_previous(current())
{
    current() = &m_root;
}

WorkspaceServices::Scoped::~Scoped()
{
    Q_ASSERT(current() == &m_root);
    current() = m_previous;
}

}  // namespace kxlib
