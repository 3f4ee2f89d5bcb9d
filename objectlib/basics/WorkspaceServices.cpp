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

uint64_t& WorkspaceServices::generation()
{
    static uint64_t counter = 0;
    return counter;
}

WorkspaceServices& WorkspaceServices::Current()
{
    WorkspaceServices* root = current();
    return root ? *root : product();
}

void WorkspaceServices::RestoreProduct()
{
    product().m_slots = stated().m_slots;
    ++generation();
}

WorkspaceServices::Scoped::Scoped(From from) : m_root(from == Stated ? stated() : Current()), m_previous(current())
{
    current() = &m_root;
    ++generation();
}

WorkspaceServices::Scoped::~Scoped()
{
    Q_ASSERT(current() == &m_root);
    current() = m_previous;
    ++generation();
}

}  // namespace kxlib
