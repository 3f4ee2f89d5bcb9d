#include "SelectTranslator.h"

#include "Collation.h"
#include "SqlError.h"

namespace sqlsrv {

namespace {

struct Bound {
    QString alias;       // generated: t1, t2 …
    QString visible;     // alias as written, or the table name
    QString schema;
    const CatalogTable* table = nullptr;
};

class Translator {
public:
    Translator(const SelectContext& c, TranslatedSelect& out) : ctx(c), out(out) {}

    QString source(const SourcePtr& s)
    {
        if (s->join) {
            const QString left = source(s->left);
            const QString right = source(s->right);
            const QString on = expr(s->on, nullptr);
            const QString type = s->joinType == QLatin1String("INNER") ? QStringLiteral("JOIN")
                                                                        : s->joinType + QLatin1String(" JOIN");
            return QStringLiteral("(%1 %2 %3 ON %4)").arg(left, type, right, on);
        }
        if (s->derived) throw SqlError::notImplemented(QStringLiteral("derived tables over the system tables"), QString());
        const QStringList& parts = s->name;
        const QString written = parts.join(QLatin1Char('.'));
        const QString table = parts.last();
        QString owner = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
        QString database = parts.size() >= 3 ? parts[parts.size() - 3] : QString();
        if (parts.size() > 3) throw SqlError::invalidObject(written);
        if (!owner.isEmpty() && !Collation::equal(owner, QStringLiteral("dbo"))) throw SqlError::invalidObject(written);
        const CatalogTable* t = Catalog::find(table, ctx.version);
        if (!t) {
            // A table or view of the database exists but holds no rows here.
            if (ctx.userObject && ctx.userObject(parts))
                throw SqlError::notImplemented(QStringLiteral("reading the rows of tables and views"), written);
            throw SqlError::invalidObject(written);
        }
        const QString schema = ctx.schemaOf(database);
        if (t->serverOnly && !(database.isEmpty() ? ctx.currentIsMaster : Collation::equal(database, QStringLiteral("master"))))
            throw SqlError::invalidObject(written);
        Bound b;
        b.alias = QStringLiteral("t%1").arg(bound.size() + 1);
        b.visible = s->alias.isEmpty() ? table : s->alias;
        b.schema = t->serverOnly ? QStringLiteral("main") : schema;
        b.table = t;
        for (const Bound& other : bound)
            if (Collation::equal(other.visible, b.visible))
                throw SqlError(1013, QStringLiteral("42000"),
                               QStringLiteral("Tables or functions '%1' and '%2' have the same exposed names. Use "
                                              "correlation names to distinguish them.")
                                   .arg(other.visible, b.visible));
        bound.push_back(b);
        return QStringLiteral("\"%1\".\"%2\" AS %3").arg(b.schema, QLatin1String(t->name), b.alias);
    }

    // Finds the table a (possibly qualified) column belongs to.
    std::pair<const Bound*, const CatalogColumn*> resolve(const QStringList& parts)
    {
        const QString column = parts.last();
        const QString written = parts.join(QLatin1Char('.'));
        if (parts.size() == 1) {
            std::pair<const Bound*, const CatalogColumn*> found{nullptr, nullptr};
            for (const Bound& b : bound)
                if (const CatalogColumn* c = Catalog::column(*b.table, column, ctx.version)) {
                    if (found.first)
                        throw SqlError(209, QStringLiteral("42000"), QStringLiteral("Ambiguous column name '%1'.").arg(column));
                    found = {&b, c};
                }
            if (!found.first) throw SqlError::invalidColumn(column);
            return found;
        }
        const QString qualifier = parts[parts.size() - 2];
        for (const Bound& b : bound) {
            // dbo.sysobjects.name and sysobjects.name both name the table.
            if (!Collation::equal(b.visible, qualifier)) continue;
            const CatalogColumn* c = Catalog::column(*b.table, column, ctx.version);
            if (!c) throw SqlError::invalidColumn(column);
            return {&b, c};
        }
        throw SqlError(107, QStringLiteral("42000"),
                       QStringLiteral("The column prefix '%1' does not match with a table name or alias name used in "
                                      "the query.")
                           .arg(written.left(written.size() - column.size() - 1)));
    }

    QString bind(const QVariant& v)
    {
        out.binds << v;
        return QStringLiteral("?");
    }

    static bool textType(short t) { return t == 1 || t == 12 || t == -9 || t == -8 || t == -1 || t == -10 || t == -11; }

    // The translated text of an expression; `type` (optional) receives its type.
    QString expr(const ExprPtr& e, TypeInfo* type)
    {
        TypeInfo dummy{4, 10};
        TypeInfo& t = type ? *type : dummy;
        switch (e->kind) {
        case Expr::Literal:
            if (e->value.typeId() == QMetaType::QString) {
                const long n = long(qMax<qsizetype>(1, e->value.toString().size()));
                t = e->national ? TypeInfo{-9, n} : TypeInfo{12, n};
            } else if (e->value.typeId() == QMetaType::QByteArray) {
                t = {-3, long(e->value.toByteArray().size())};
            } else if (e->value.typeId() == QMetaType::Double) {
                t = {2, 38};
            } else {
                t = {4, 10};
            }
            return bind(e->value);
        case Expr::Column: {
            auto [b, c] = resolve(e->parts);
            t = Catalog::typeInfo(*c, ctx.version);
            return c->sql(b->alias);
        }
        case Expr::SysVar:
        case Expr::Call: {
            if (e->kind == Expr::Call && e->op == QLatin1String("USER_NAME") && e->args.size() == 1 &&
                !isConstant(e->args[0])) {
                t = Catalog::sysname(ctx.version);
                const QString arg = expr(e->args[0], nullptr);
                return QStringLiteral("(SELECT name FROM \"%1\".sysusers WHERE uid = (%2))").arg(ctx.schemaOf(QString()), arg);
            }
            QList<QVariant> args;
            for (const ExprPtr& a : e->args) {
                if (!isConstant(a))
                    throw SqlError::notImplemented(QStringLiteral("this function over columns"), e->text);
                args << constantValue(a);
            }
            return bind(ctx.evaluate(e->op, args, t));
        }
        case Expr::Star:
            throw SqlError::syntax(ctx.version == Version::V70, e->line, QStringLiteral("*"));
        case Expr::Variable:
            throw SqlError::notImplemented(QStringLiteral("variables"), e->text);
        case Expr::Case: {
            // args: input (or null), WHEN/THEN pairs, ELSE (or null); the type is the first THEN's.
            QString text = QStringLiteral("(CASE");
            if (e->args.first()) text += QLatin1Char(' ') + expr(e->args.first(), nullptr);
            for (int i = 1; i + 1 < e->args.size(); i += 2) {
                text += QLatin1String(" WHEN ") + expr(e->args[i], nullptr);
                text += QLatin1String(" THEN ") + expr(e->args[i + 1], i == 1 ? &t : nullptr);
            }
            if (e->args.last()) text += QLatin1String(" ELSE ") + expr(e->args.last(), nullptr);
            return text + QLatin1String(" END)");
        }
        case Expr::Subquery:
        case Expr::Exists:
        case Expr::InSelect:
        case Expr::Quantified:
            throw SqlError::notImplemented(QStringLiteral("subqueries over the system tables"), e->text);
        case Expr::Unary: {
            const QString inner = expr(e->args[0], &t);
            if (e->op == QLatin1String("NOT")) return QStringLiteral("(NOT %1)").arg(inner);
            return QStringLiteral("(%1%2)").arg(e->op, inner);
        }
        case Expr::IsNull:
            return QStringLiteral("(%1 IS %2NULL)").arg(expr(e->args[0], nullptr), e->negated ? QStringLiteral("NOT ") : QString());
        case Expr::Like:
            return QStringLiteral("(%1 %2LIKE %3)")
                .arg(expr(e->args[0], nullptr), e->negated ? QStringLiteral("NOT ") : QString(), expr(e->args[1], nullptr));
        case Expr::Between:
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                .arg(expr(e->args[0], nullptr), e->negated ? QStringLiteral("NOT ") : QString(),
                     expr(e->args[1], nullptr), expr(e->args[2], nullptr));
        case Expr::InList: {
            QStringList items;
            for (int i = 1; i < e->args.size(); ++i) items << expr(e->args[i], nullptr);
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(expr(e->args[0], nullptr), e->negated ? QStringLiteral("NOT ") : QString(), items.join(QLatin1String(", ")));
        }
        case Expr::Binary: {
            if (!ctx.ansiNulls && (e->op == QLatin1String("=") || e->op == QLatin1String("<>") || e->op == QLatin1String("!="))) {
                const auto isNull = [](const ExprPtr& a) { return a->kind == Expr::Literal && !a->value.isValid(); };
                const int other = isNull(e->args[1]) ? 0 : isNull(e->args[0]) ? 1 : -1;
                if (other >= 0)
                    return QStringLiteral("(%1 IS %2NULL)")
                        .arg(expr(e->args[other], nullptr), e->op == QLatin1String("=") ? QString() : QStringLiteral("NOT "));
            }
            TypeInfo lt{4, 10}, rt{4, 10};
            const QString l = expr(e->args[0], &lt);
            const QString r = expr(e->args[1], &rt);
            QString op = e->op;
            t = {4, 10};
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            else if (op == QLatin1String("!<")) op = QStringLiteral(">=");
            else if (op == QLatin1String("!>")) op = QStringLiteral("<=");
            else if (op == QLatin1String("^")) return QStringLiteral("((%1 | %2) - (%1 & %2))").arg(l, r);
            else if (op == QLatin1String("+") && (textType(lt.sqlType) || textType(rt.sqlType))) {
                t = {lt.sqlType == -9 || rt.sqlType == -9 ? short(-9) : short(12), lt.size + rt.size};
                op = QStringLiteral("||");
            }
            return QStringLiteral("(%1 %2 %3)").arg(l, op, r);
        }
        }
        return QString();
    }

    static bool isConstant(const ExprPtr& e)
    {
        if (e->kind == Expr::Literal) return true;
        if (e->kind == Expr::Unary && e->op == QLatin1String("-")) return isConstant(e->args[0]);
        return false;
    }
    static QVariant constantValue(const ExprPtr& e)
    {
        if (e->kind == Expr::Unary) return QVariant(-e->args[0]->value.toLongLong());
        return e->value;
    }

    const SelectContext& ctx;
    TranslatedSelect& out;
    std::vector<Bound> bound;
};

}  // namespace

TranslatedSelect SelectTranslator::translate(const SelectStmt& select, const SelectContext& context)
{
    TranslatedSelect out;
    if (!select.groupBy.isEmpty() || select.having)
        throw SqlError::notImplemented(QStringLiteral("GROUP BY over the system tables"), QString());
    if (!select.unions.isEmpty()) throw SqlError::notImplemented(QStringLiteral("UNION over the system tables"), QString());
    if (!select.compute.isEmpty()) throw SqlError::notImplemented(QStringLiteral("COMPUTE over the system tables"), QString());
    Translator tr(context, out);
    QStringList from;
    for (const SourcePtr& s : select.from) from << tr.source(s);
    // Binds are collected in text order: FROM first, so its ON conditions
    // bind before the select list. Keep them apart and join at the end.
    const QList<QVariant> fromBinds = out.binds;
    out.binds.clear();
    QStringList items;
    for (const SelectItem& item : select.items) {
        if (item.expr->kind == Expr::Star) {
            const QStringList& q = item.expr->parts;
            bool any = false;
            for (const auto& b : tr.bound) {
                if (!q.isEmpty() && !Collation::equal(b.visible, q.last())) continue;
                any = true;
                const int bit = context.version == Version::V70 ? 1 : 2;
                for (const auto& c : b.table->columns) {
                    if (!(c.versions & bit)) continue;
                    items << c.sql(b.alias);
                    TypeInfo ti = Catalog::typeInfo(c, context.version);
                    out.columns.push_back({QLatin1String(c.name), ti.sqlType, ti.size, 0, true});
                }
            }
            if (!any) {
                if (q.isEmpty()) throw SqlError(263, QStringLiteral("42000"), QStringLiteral("Must specify table to select from."));
                throw SqlError(107, QStringLiteral("42000"),
                               QStringLiteral("The column prefix '%1' does not match with a table name or alias name "
                                              "used in the query.")
                                   .arg(q.join(QLatin1Char('.'))));
            }
            continue;
        }
        TypeInfo ti{4, 10};
        items << tr.expr(item.expr, &ti);
        QString name = item.alias;
        if (!item.hasAlias && item.expr->kind == Expr::Column) name = item.expr->parts.last();
        out.columns.push_back({name, ti.sqlType, ti.size, 0, true});
    }
    const QList<QVariant> itemBinds = out.binds;
    out.binds.clear();
    QString where;
    if (select.where) where = tr.expr(select.where, nullptr);
    QStringList order;
    for (const OrderItem& o : select.order) {
        QString text;
        // ORDER BY 2, or an alias of the select list.
        if (o.expr->kind == Expr::Literal && o.expr->value.typeId() == QMetaType::LongLong) {
            const qlonglong n = o.expr->value.toLongLong();
            if (n < 1 || n > items.size())
                throw SqlError(108, QStringLiteral("42000"),
                               QStringLiteral("The ORDER BY position number %1 is out of range of the number of items "
                                              "in the select list.")
                                   .arg(n));
            text = QString::number(n);
        } else {
            int aliasIndex = -1;
            if (o.expr->kind == Expr::Column && o.expr->parts.size() == 1)
                for (int i = 0; i < select.items.size(); ++i)
                    if (select.items[i].hasAlias && Collation::equal(select.items[i].alias, o.expr->parts[0]))
                        aliasIndex = i;
            text = aliasIndex >= 0 ? QString::number(aliasIndex + 1) : tr.expr(o.expr, nullptr);
        }
        order << text + (o.descending ? QStringLiteral(" DESC") : QString());
    }
    const QList<QVariant> tailBinds = out.binds;
    out.binds = itemBinds + fromBinds + tailBinds;
    out.sql = QStringLiteral("SELECT %1%2").arg(select.distinct ? QStringLiteral("DISTINCT ") : QString(), items.join(QLatin1String(", ")));
    if (!from.isEmpty()) out.sql += QLatin1String(" FROM ") + from.join(QLatin1String(", "));
    if (!where.isEmpty()) out.sql += QLatin1String(" WHERE ") + where;
    if (!order.isEmpty()) out.sql += QLatin1String(" ORDER BY ") + order.join(QLatin1String(", "));
    if (select.top >= 0) out.sql += QStringLiteral(" LIMIT %1").arg(select.top);
    return out;
}

}  // namespace sqlsrv
