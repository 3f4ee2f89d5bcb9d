#include "TablePartItems.h"

#include "Table.h"

namespace kxsq70 {

Project& projectOf(Table& table)
{
    const auto project = KX_CALL(table.Parent());
    if (!project) throw com::vbError(91);
    return *project;  // the table keeps it
}

com::ComPtr<kxlib::IODBCConnection> connectionOf(Project& project)
{
    const auto connection = KX_CALL(project.Connection());
    if (!connection) throw com::vbError(91);
    return connection;
}

com::ComPtr<kxlib::IODBCResultSet> rowsOf(Table& table, QString (*statement)(const QString&, int32_t))
{
    Project& project = projectOf(table);
    return KX_CALL(connectionOf(project)->Execute(statement(project.DatabaseName(), table.ID())));
}

}  // namespace kxsq70
