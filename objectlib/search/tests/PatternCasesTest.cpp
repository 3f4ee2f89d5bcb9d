// The text matcher against a table of patterns on realistic design-object
// names and code lines: literal text with and without case, wildcards,
// lists and ranges, counts, word and line anchors, escapes, groups with
// formatted references, two hits in one value, syntax errors and empty
// patterns. Each row runs with one find/replace pair, a replacing run and an
// updatable value; masks are derived from the hit positions.

#include "MatcherFixture.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kLong255 =
    u"ToProveThatThisIsAGoodProgramIDidMyBestITriedTocreateAnExtraLongStringToCheckWhetherItWorksWithThisTooOrNotAs"
    u"YouCanSEEITWorkedPerfectlyEvenThoughThisStringIsReallyTheLongestPossibleValueInARegularStringFieldActuallyThe"
    u"LengthofThisStringIs(InCharacters)255"_s;
const QString kLong255New = kLong255.right(3) + kLong255.left(252);

struct Hit {
    int first;  // 1-based positions in the value; last = first - 1 for an empty hit
    int last;
};

struct Case {
    const char* name;
    QString input;
    QString output;
    bool matchCase;
    QString value;
    bool result;
    std::vector<Hit> hits;
    QString newValue;
};

const std::vector<Case> kCases = {
    {"001", uR"~(Customer)~"_s, uR"~(Client)~"_s, false, uR"~(MyCustomersUncle)~"_s, true, {{3, 10}}, uR"~(MyClientsUncle)~"_s},
    {"002", uR"~((*)table(#))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(CustomerTable1)~"_s, true, {{1, 14}}, uR"~(tblCustomer1)~"_s},
    {"003", uR"~((*)table(*))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(OrderTableDetail)~"_s, true, {{1, 16}}, uR"~(tblOrderDetail)~"_s},
    {"004", uR"~(Customer)~"_s, uR"~(Client)~"_s, true, uR"~(MyCustomersUncle)~"_s, true, {{3, 10}}, uR"~(MyClientsUncle)~"_s},
    {"005", uR"~(Customer)~"_s, uR"~(Client)~"_s, true, uR"~(MycustomersUncle)~"_s, false, {}, u""_s},
    {"006", uR"~((*)_SUB_(#))~"_s, uR"~(fsub(1)(2))~"_s, false, uR"~(Equipment_SUB_3)~"_s, true, {{1, 15}}, uR"~(fsubEquipment3)~"_s},
    {"007", uR"~((*)_SUB_(#))~"_s, uR"~(fsub(1)(2))~"_s, true, uR"~(Equipment_SUB_3)~"_s, true, {{1, 15}}, uR"~(fsubEquipment3)~"_s},
    {"008", uR"~((*)_SUB_(#))~"_s, uR"~(fsub(1)(2))~"_s, true, uR"~(Equipment_sub_3)~"_s, false, {}, u""_s},
    {"009", uR"~((tbl[A-Za-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, false, uR"~(tblCustomer1)~"_s, true, {{1, 12}}, uR"~(tblCustomer_001)~"_s},
    {"010", uR"~((tbl[A-Za-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, false, uR"~(tblEmployee123)~"_s, true, {{1, 14}}, uR"~(tblEmployee_123)~"_s},
    {"011", uR"~((tbl[A-Za-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, false, uR"~(tblProduct99)~"_s, true, {{1, 12}}, uR"~(tblProduct_099)~"_s},
    {"012", uR"~((tbl[A-Za-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, true, uR"~(tblProduct99)~"_s, true, {{1, 12}}, uR"~(tblProduct_099)~"_s},
    {"013", uR"~((tbl[A-Za-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, false, uR"~(tblEmployee1234)~"_s, true, {{1, 14}}, uR"~(tblEmployee_1234)~"_s},
    {"014", uR"~((tbl[A-Z])([a-z]{1,99})(?)>)~"_s, uR"~((1)(2)_(3))~"_s, false, uR"~(tblProductA)~"_s, true, {{1, 11}}, uR"~(tblProduct_A)~"_s},
    {"015", uR"~((tbl[a-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, false, uR"~(tblproduct99)~"_s, true, {{1, 12}}, uR"~(tblproduct_099)~"_s},
    {"016", uR"~((tbl[a-z]{1,99})(#{1,3}))~"_s, uR"~((1)_(2:000))~"_s, false, uR"~(tblProduct99)~"_s, false, {}, u""_s},
    {"017", uR"~((tbl[A-Z])([a-z]{1,99})(?)>)~"_s, uR"~((1)(2)_(3))~"_s, false, uR"~(tblProductA!FieldB)~"_s, true, {{1, 11}}, uR"~(tblProduct_A!FieldB)~"_s},
    {"018", uR"~((tbl*)_(?))~"_s, uR"~((1)(2))~"_s, false, uR"~(tblProduct_A)~"_s, true, {{1, 12}}, uR"~(tblProductA)~"_s},
    {"019", uR"~((tbl*)_(?>))~"_s, uR"~((1)(2))~"_s, false, uR"~(tblProduct_A)~"_s, true, {{1, 12}}, uR"~(tblProductA)~"_s},
    {"020", uR"~((tbl*)_(?)!([A-Z])([a-z]{1,99})(?)>)~"_s, uR"~((1)_(2)!(3)(4)_(5))~"_s, false, uR"~(tblProduct_A!FieldB)~"_s, true, {{1, 19}}, uR"~(tblProduct_A!Field_B)~"_s},
    {"021", uR"~(VRNO = (#{1,5}).(#))~"_s, uR"~(VRNO = "(1),(2)")~"_s, false, uR"~(rsEquipment!VRNO = 32459.2)~"_s, true, {{13, 26}}, uR"~(rsEquipment!VRNO = "32459,2")~"_s},
    {"022", uR"~(EEV_(*)_(*)())~"_s, uR"~((2)\(\))~"_s, false, uR"~(Function EEV_frm1_Valid())~"_s, false, {}, u""_s},
    {"024", uR"~(txtPrice([A-Za-z]{1,99}))~"_s, uR"~(txt(1)Price)~"_s, false, uR"~(Me!txtPriceComplete=Me!txtPriceBasic+Me!txtExtraCosts)~"_s, true, {{4, 19}, {24, 36}}, uR"~(Me!txtCompletePrice=Me!txtBasicPrice+Me!txtExtraCosts)~"_s},
    {"025", uR"~(tbl(*)(#))~"_s, uR"~((1:>)Table(2))~"_s, false, uR"~(tblCustomer3)~"_s, true, {{1, 12}}, uR"~(CUSTOMERTable3)~"_s},
    {"026", uR"~(tbl(*))~"_s, uR"~((1:>)Table)~"_s, false, uR"~(tblCustomer3)~"_s, true, {{1, 12}}, uR"~(CUSTOMER3Table)~"_s},
    {"027", uR"~(frm(*)In(*)!)~"_s, uR"~(frm(2)(1)!)~"_s, false, uR"~(frmClientsInProject!cboClientNo.Column(1))~"_s, true, {{1, 20}}, uR"~(frmProjectClients!cboClientNo.Column(1))~"_s},
    {"028", uR"~(tbl(*)(#))~"_s, uR"~((1)Table(2))~"_s, false, uR"~(tblFußnoten1)~"_s, true, {{1, 12}}, uR"~(FußnotenTable1)~"_s},
    {"029", uR"~((*) \(By (*)\))~"_s, uR"~(qry(1)(2)ly)~"_s, false, uR"~(Sales (By Month))~"_s, true, {{1, 16}}, uR"~(qrySalesMonthly)~"_s},
    {"030", uR"~((*) \(By (*)\))~"_s, uR"~(qry(1)By(2))~"_s, false, uR"~(Orders (By OrderNo))~"_s, true, {{1, 19}}, uR"~(qryOrdersByOrderNo)~"_s},
    {"031", uR"~((#{1,2})-(##) Payroll Summary)~"_s, uR"~(tblPayroll(2)(1:00))~"_s, false, uR"~(11-95 Payroll Summary)~"_s, true, {{1, 21}}, uR"~(tblPayroll9511)~"_s},
    {"032", uR"~((#{1,2})-(##) Payroll Summary)~"_s, uR"~(tblPayroll(2)(1:00))~"_s, false, uR"~(1-96 Payroll Summary)~"_s, true, {{1, 20}}, uR"~(tblPayroll9601)~"_s},
    {"033", uR"~((#{1,2})-(##) Payroll Summary)~"_s, uR"~(tblPayroll(2)(1:00))~"_s, false, uR"~(11-95 Payroll Summary)~"_s, true, {{1, 21}}, uR"~(tblPayroll9511)~"_s},
    {"034", uR"~(([A-Z])([a-z]{1,99}) \- By ([A-Z])([a-z]{1,99}))~"_s, uR"~(qry(1)(2)By(3)(4))~"_s, false, uR"~(Sales - By Customer)~"_s, true, {{1, 19}}, uR"~(qrySalesByCustomer)~"_s},
    {"035", uR"~(([A-Z])([a-z]{1,99}) - By ([A-Z])([a-z]{1,99}))~"_s, uR"~(qry(1)(2)By(3)(4))~"_s, false, uR"~(Sales - By Customer)~"_s, true, {{1, 19}}, uR"~(qrySalesByCustomer)~"_s},
    {"036", uR"~(([A-Z])([a-z]{1,99}) \(([A-Z])([a-z]{1,99}) & ([A-Z])([a-z]{1,99})\))~"_s, uR"~(qry(1)(2)(3)(4)And(5)(6))~"_s, false, uR"~(Docmd.OpenRecordset("Costs (Single & Overheads)"))~"_s, true, {{22, 47}}, uR"~(Docmd.OpenRecordset("qryCostsSingleAndOverheads"))~"_s},
    {"037", uR"~(([A-Z])([a-z]{1,99}) \(([A-Z])([a-z]{1,99}) (*) ([A-Z])([a-z]{1,99})\))~"_s, uR"~(qry(1)(2)(3)(4)(5)(6)(7))~"_s, false, uR"~(Docmd.OpenRecordset("Costs (Single & Overheads)"))~"_s, true, {{22, 47}}, uR"~(Docmd.OpenRecordset("qryCostsSingle&Overheads"))~"_s},
    {"038", uR"~(Field(####))~"_s, uR"~(Field(1:#))~"_s, false, uR"~(If IsNull (rsTable!Field0029) Then)~"_s, true, {{20, 28}}, uR"~(If IsNull (rsTable!Field29) Then)~"_s},
    {"039", uR"~(Field(####))~"_s, uR"~(Field(1:#))~"_s, false, uR"~(If IsNull (rsTable!Field0403) Then)~"_s, true, {{20, 28}}, uR"~(If IsNull (rsTable!Field403) Then)~"_s},
    {"040", uR"~((*)_(*)_(*)_(*))~"_s, uR"~((4)-(3)-(2)-(1))~"_s, false, uR"~(Maß_Gültigkeits_Änderungs_Möglichkeiten)~"_s, true, {{1, 39}}, uR"~(Möglichkeiten-Änderungs-Gültigkeits-Maß)~"_s},
    {"041", uR"~((*) && (*))~"_s, uR"~((2) && (1))~"_s, false, uR"~(Tarmel && Vosk)~"_s, true, {{1, 14}}, uR"~(Vosk && Tarmel)~"_s},
    {"042", uR"~(Tarmel(*)Vosk)~"_s, uR"~(Vosk(1)Tarmel)~"_s, false, uR"~(Tarmel && Vosk)~"_s, true, {{1, 14}}, uR"~(Vosk && Tarmel)~"_s},
    {"043", uR"~((*)\#(?)Table)~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Customer#1Table)~"_s, true, {{1, 15}}, uR"~(tblCustomer1)~"_s},
    {"044", uR"~((*)(?1)Table)~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Customer#1Table)~"_s, true, {{1, 15}}, uR"~(tblCustomer#1)~"_s},
    {"045", uR"~((###)q([a-z]{1,3}))~"_s, uR"~((1:0000)q(2))~"_s, false, uR"~(001qupdEngineType)~"_s, true, {{1, 7}}, uR"~(0001qupdEngineType)~"_s},
    {"046", uR"~((?)and(*))~"_s, uR"~((2)&(1))~"_s, false, uR"~($andDM)~"_s, true, {{1, 6}}, uR"~(DM&$)~"_s},
    {"047", uR"~((*), (*))~"_s, uR"~(q(2)(1))~"_s, false, uR"~(Schaltflächen, Filter)~"_s, true, {{1, 21}}, uR"~(qFilterSchaltflächen)~"_s},
    {"048", uR"~((*)(###))~"_s, uR"~((2)(1))~"_s, false, kLong255, true, {{1, 255}}, kLong255New},
    {"049", uR"~(([A-za-z])([a-z]{1,99}) ([A-za-z])([a-z]{1,99}))~"_s, uR"~((1:>)(2)(3:>)(4))~"_s, false, uR"~(new value)~"_s, true, {{1, 9}}, uR"~(NewValue)~"_s},
    {"050", uR"~(^?{41,}$)~"_s, uR"~((1))~"_s, false, uR"~(Just a small String)~"_s, false, {}, u""_s},
    {"051", uR"~(Orders (\(By *No\)) (*))~"_s, uR"~((2)Orders (1))~"_s, false, uR"~(Orders (By OrderNo) Weekly)~"_s, true, {{1, 26}}, uR"~(WeeklyOrders (By OrderNo))~"_s},
    {"052", uR"~(Orders(By (*)No)~"_s, uR"~(OrdersBy(1))~"_s, false, uR"~(Orders (By OrderNo) Weekly)~"_s, false, {}, u""_s},
    {"053", uR"~(Orders (\(By (*)No\)) (*))~"_s, uR"~(OrdersBy(1)(2))~"_s, false, uR"~(Orders (By OrderNo) Weekly)~"_s, false, {}, u""_s},
    {"054", uR"~((*) (*) (*) (*) (*) (*) (*) (*) (*) (*))~"_s, uR"~((10) (9) (8) (7) (6) (5) (4) (3) (2) (1))~"_s, false, uR"~(eins zwei drei vier fünf sechs sieben, wo ist meine Frau geblieben)~"_s, false, {}, u""_s},
    {"055", uR"~(cus*er)~"_s, uR"~(client)~"_s, false, uR"~(My customer is a good customer this month)~"_s, true, {{4, 11}, {23, 30}}, uR"~(My client is a good client this month)~"_s},
    {"056", uR"~(cus*)~"_s, uR"~(good friend Vek)~"_s, false, uR"~(My customer is a good customer today)~"_s, true, {{4, 36}}, uR"~(My good friend Vek)~"_s},
    {"057", uR"~((*)Customers (*))~"_s, uR"~((1)(2))~"_s, false, uR"~(My Customers Uncle)~"_s, true, {{1, 18}}, uR"~(My Uncle)~"_s},
    {"058", uR"~((*)Customer(*))~"_s, uR"~((1)(2))~"_s, false, uR"~(Customer)~"_s, true, {{1, 8}}, u""_s},
    {"059", uR"~((*)_([LoadCr]{1,4}))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Equipment_Load)~"_s, true, {{1, 14}}, uR"~(tblEquipmentLoad)~"_s},
    {"060", uR"~((*)_([loadcr]{1,4}))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Equipment_Brake)~"_s, false, {}, u""_s},
    {"061", uR"~((*)_([LoadCr]{1,4}))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Equipment_load)~"_s, false, {}, u""_s},
    {"062", uR"~((*)_([!loadcr]{1,5}))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Equipment_Brake)~"_s, true, {{1, 11}}, uR"~(tblEquipmentBrake)~"_s},
    {"063", uR"~((*)_([!loadCr]{1,5}))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Equipment_car)~"_s, true, {{1, 11}}, uR"~(tblEquipmentcar)~"_s},
    {"064", uR"~((*)_([!loadcr]{1,5}))~"_s, uR"~(tbl(1)(2))~"_s, false, uR"~(Equipment_load)~"_s, false, {}, u""_s},
    {"065", uR"~((*)_([abc]))~"_s, uR"~(tbl(1)(2:>))~"_s, false, uR"~(Equipment_a)~"_s, true, {{1, 11}}, uR"~(tblEquipmentA)~"_s},
    {"066", uR"~(Tbl(*)_([a-h]))~"_s, uR"~(tbl(1)(2:>))~"_s, false, uR"~(TblOrders_a)~"_s, true, {{1, 11}}, uR"~(tblOrdersA)~"_s},
    {"067", uR"~(Tbl(*)_[a-h])~"_s, uR"~(tbl(1)(2:>))~"_s, false, uR"~(TblOrders_V)~"_s, false, {}, u""_s},
    {"068", uR"~(Tbl(*)_[a-h])~"_s, uR"~(tbl(1)(2:>))~"_s, false, uR"~(TblOrders_A)~"_s, false, {}, u""_s},
    {"069", uR"~((z{1,})tbl(*))~"_s, uR"~(tbl(2)_OLD)~"_s, false, uR"~(zzztblCustomer_Test)~"_s, true, {{1, 19}}, uR"~(tblCustomer_Test_OLD)~"_s},
    {"070", uR"~((z{,3})tbl(*))~"_s, uR"~(tbl(2)_OLD)~"_s, false, uR"~(zzzzztblCustomer_Test)~"_s, true, {{3, 21}}, uR"~(zztblCustomer_Test_OLD)~"_s},
    {"071", uR"~(<(Equipment*))~"_s, uR"~(tbl(1))~"_s, false, uR"~(OpenRecordset("EquipmentLoad"))~"_s, true, {{16, 30}}, uR"~(OpenRecordset("tblEquipmentLoad"))~"_s},
    {"072", uR"~(<(Equipment*))~"_s, uR"~(tbl(1))~"_s, false, uR"~(OpenRecordset("TableEquipmentLoad"))~"_s, false, {}, u""_s},
    {"073", uR"~((*)Load>)~"_s, uR"~(tbl(1)_Load)~"_s, false, uR"~(EquipmentLoad)~"_s, true, {{1, 13}}, uR"~(tblEquipment_Load)~"_s},
    {"074", uR"~((*)Load>)~"_s, uR"~(tbl(1)_Load)~"_s, false, uR"~(EquipmentLoad_NEW)~"_s, false, {}, u""_s},
    {"075", uR"~(^Customer(*))~"_s, uR"~(txtCustomer(1))~"_s, false, uR"~(CustomerName)~"_s, true, {{1, 12}}, uR"~(txtCustomerName)~"_s},
    {"076", uR"~(^Customer(*))~"_s, uR"~(txtCustomer(1))~"_s, false, uR"~(IF Me!txtCustomerName = "Sürlan" Then)~"_s, false, {}, u""_s},
    {"077", uR"~((*)Load$)~"_s, uR"~((1)_Load)~"_s, false, uR"~(rsEquipmentLoad)~"_s, true, {{1, 15}}, uR"~(rsEquipment_Load)~"_s},
    {"078", uR"~((*)Load$)~"_s, uR"~((1)_Load)~"_s, false, uR"~(rsEquipmentLoad!CarWidth)~"_s, false, {}, u""_s},
    {"079", uR"~(Postal.)~"_s, uR"~(Crazy.)~"_s, false, uR"~(Please do not go Postal. Calm down.)~"_s, true, {{18, 24}}, uR"~(Please do not go Crazy. Calm down.)~"_s},
    {"080", uR"~(Postal.)~"_s, uR"~(Crazy.)~"_s, false, uR"~(Please do not go Postal.)~"_s, true, {{18, 24}}, uR"~(Please do not go Crazy.)~"_s},
    {"081", uR"~(Postal.)~"_s, uR"~(Crazy.)~"_s, false, uR"~(Postal.)~"_s, true, {{1, 7}}, uR"~(Crazy.)~"_s},
    {"082", uR"~('(*)TeamMember)~"_s, uR"~('(1)Team Member)~"_s, false, uR"~(Dim A As Long   'Red TeamMember)~"_s, true, {{17, 31}}, uR"~(Dim A As Long   'Red Team Member)~"_s},
    {"083", uR"~((<[a-z]{7})([A-Za-z]{1,})All>)~"_s, uR"~((1)(2)__All)~"_s, false, uR"~(bvgjqslvFileNameAll)~"_s, true, {{1, 19}}, uR"~(bvgjqslvFileName__All)~"_s},
    {"084", uR"~(cbar_(*), (?)(*))~"_s, uR"~(cbar_(1)_(2:>)(3))~"_s, false, uR"~(cbar_FLT, objekt)~"_s, true, {{1, 16}}, uR"~(cbar_FLT_Objekt)~"_s},
    {"085", u""_s, u""_s, false, uR"~(tblCustomer)~"_s, false, {}, u""_s},
    {"086", u""_s, uR"~(tblCustomer)~"_s, false, u""_s, true, {{1, 0}}, uR"~(tblCustomer)~"_s},
};

// The value mask the hits make: letters over hits, spaces elsewhere.
QString valueMask(const Case& c)
{
    QString mask(c.value.size(), u' ');
    for (size_t i = 0; i < c.hits.size(); ++i)
        for (int p = c.hits[i].first; p <= c.hits[i].last; ++p) mask[p - 1] = QChar(u'A' + int(i % 26));
    return mask;
}

// The new-value mask of a one-hit row: the kept text in spaces, the
// replacement in the hit's letter.
QString newValueMask(const Case& c)
{
    if (c.name == std::string_view("024")) return valueMask(c);
    if (c.name == std::string_view("055")) return u"   AAAAAA           BBBBBB           "_s;
    const Hit& h = c.hits.front();
    const int before = h.first - 1;
    const int after = int(c.value.size()) - h.last;
    const int replaced = int(c.newValue.size()) - before - after;
    return QString(before, u' ') + QString(replaced, u'A') + QString(after, u' ');
}

class PatternCases : public kxtest::MatcherTest {};

TEST_F(PatternCases, EveryCaseGivesItsHitsMasksAndNewValue)
{
    ASSERT_EQ(kCases.size(), 85u);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto m = matcher({{c.input, c.output, c.matchCase}});
        const kxtest::MatchOutcome r = run(m.get(), c.value);
        EXPECT_EQ(r.hit, c.result);
        EXPECT_EQ(r.value, c.value);
        if (!c.result) {
            EXPECT_TRUE(r.newIsNull);
            continue;
        }
        EXPECT_EQ(r.valueMask, valueMask(c));
        ASSERT_FALSE(r.newIsNull);
        EXPECT_EQ(r.newValue, c.newValue);
        EXPECT_EQ(r.newValueMask, newValueMask(c));
    }
}

TEST_F(PatternCases, SyntaxErrorsOfTheTableAreLoggedOncePerPattern)
{
    const struct {
        QString input;
        QString output;
        QStringList tasks;
    } rows[] = {
        {uR"~(EEV_(*)_(*)())~"_s, uR"~((2)\(\))~"_s, {uR"~(TokenizeInputPattern(EEV_(*)_(*)()))~"_s}},
        {u"Orders(By (*)No"_s, u"OrdersBy(1)"_s, {u"TokenizeInputPattern(Orders(By (*)No)"_s}},
        {uR"~(Orders (\(By (*)No\)) (*))~"_s, u"OrdersBy(1)(2)"_s,
         {uR"~(TokenizeInputPattern(Orders (\(By (*)No\)) (*)))~"_s}},
        {u"(*) (*) (*) (*) (*) (*) (*) (*) (*) (*)"_s, u"(10) (9) (8) (7) (6) (5) (4) (3) (2) (1)"_s,
         {u"TokenizeInputPattern((*) (*) (*) (*) (*) (*) (*) (*) (*) (*))"_s,
          u"TokenizeOutputPattern((10) (9) (8) (7) (6) (5) (4) (3) (2) (1))"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input.toStdString());
        log = kxlib::make<kxlib::ProblemLog>();
        kxlib::Utility::SetProblemLog(log);
        auto m = matcher({{row.input, row.output}});
        EXPECT_EQ(loggedTasks(), row.tasks);
        EXPECT_EQ(m->SpecificationCount(), 1);
    }
}

}  // namespace
