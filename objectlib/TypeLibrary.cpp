#include "TypeLibrary.h"

#include <contracts/ErrorInterfaces.h>
#include "ProblemConstants.h"
#include "IPropertySheet.h"

#include <QMutex>

#include <unordered_map>

namespace kxlib {

namespace {

// The library's classes, stated by their class files during static
// initialisation in any order.
com::ClassRegistry& classRegistry()
{
    static com::ClassRegistry registry;
    return registry;
}

using CreateFunction = com::ComPtr<com::IUnknown> (*)();

// The library's classes by name (without regard to case) and by class id,
// filled as each class states itself, so that creating an object inside the
// process is one look-up.
class ClassLookup {
public:
    void add(const ClassRecord& record)
    {
        if (!record.create) return;
        QMutexLocker lock(&m_mutex);
        m_byName.try_emplace(QString::fromLatin1(record.name).toLower(), record.create);
        if (record.clsid) m_byClassId.try_emplace(record.clsid(), record.create);
    }
    CreateFunction byName(const QString& name) const
    {
        const QString key = name.toLower();
        QMutexLocker lock(&m_mutex);
        const auto it = m_byName.find(key);
        return it == m_byName.end() ? nullptr : it->second;
    }
    CreateFunction byClassId(const com::CLSID& clsid) const
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_byClassId.find(clsid);
        return it == m_byClassId.end() ? nullptr : it->second;
    }

private:
    mutable QMutex m_mutex;
    std::unordered_map<QString, CreateFunction> m_byName;
    std::unordered_map<com::CLSID, CreateFunction> m_byClassId;
};

ClassLookup& classLookup()
{
    static ClassLookup lookup;
    return lookup;
}

struct EnumMember {
    const char* name;
    int32_t value;
};

// The topic ids of the user's guide.
const EnumMember kTopics[] = {
    {"kxTopic_Min", 1}, {"kxTopic_Max", 148}, {"kxTopicKestrix", 1}, {"kxTopicOverview", 2}, 
    {"kxTopicWhyKestrix", 3}, {"kxTopicApplications", 4}, {"kxTopicFeatures", 5}, {"kxTopicUsingKestrix", 6}, 
    {"kxTopicGettingStarted", 7}, {"kxTopicExploringWorkspace", 8}, {"kxTopicWorkingWithObjects", 9}, 
    {"kxTopicWorkingWithProjects", 10}, {"kxTopicAddingProjects", 11}, {"kxTopicUnderstandingActivation", 12}, 
    {"kxTopicConcurrentAccess", 13}, {"kxTopicPerformingSearches", 14}, {"kxTopicRefreshingCache", 15}, 
    {"kxTopicInitiatingSearch", 16}, {"kxTopicReviewingSearchResults", 17}, {"kxTopicSavingReplacements", 18}, 
    {"kxTopicTailoringSearchCriteria", 19}, {"kxTopicSearchCriteriaOverview", 20}, 
    {"kxTopicMatchingBooleanValues", 21}, {"kxTopicMatchingNumericValues", 22}, 
    {"kxTopicUsingWildcardCharacters", 23}, {"kxTopicUsingFormatStrings", 24}, {"kxTopicUsingObjectFilters", 25}, 
    {"kxTopicObjectSpecifications", 26}, {"kxTopicCompoundObjectFilters", 27}, {"kxTopicNestedObjectFilters", 
    28}, {"kxTopicObjectFilterBuilder", 29}, {"kxTopicDerivedObjectFilters", 30}, {"kxTopicUsingPropertyFilters", 
    31}, {"kxTopicPropertySpecifications", 32}, {"kxTopicCompoundPropertyFilters", 33}, 
    {"kxTopicNestedPropertyFilters", 34}, {"kxTopicPropertyFilterBuilder", 35}, {"kxTopicDerivedPropertyFilters", 
    36}, {"kxTopicUsingSubstitutionLists", 37}, {"kxTopicPerClientCustomization", 38}, 
    {"kxTopicDerivedSubstitutionLists", 39}, {"kxTopicPuttingKestrixToWork", 40}, {"kxTopicWhereUsedListings", 
    41}, {"kxTopicObjectRenaming", 42}, {"kxTopicImpactAnalysis", 43}, {"kxTopicTerminologyChanges", 44}, 
    {"kxTopicPropertySlices", 45}, {"kxTopicDocumentingProject", 46}, {"kxTopicAdditionalApplications", 47}, 
    {"kxTopicAutomatingKestrix", 48}, {"kxTopicAutomatingSimpleSearch", 49}, {"kxTopicImportingSubstitutionList", 
    50}, {"kxTopicFindingUnreferencedObjects", 51}, {"kxTopicDistributingAutomatedSolutions", 52}, 
    {"kxTopicVersioningIssues", 53}, {"kxTopicTroubleshooting", 54}, {"kxTopicUnexpectedSearchResults", 55}, 
    {"kxTopicImprovingPerformance", 56}, {"kxTopicObtainingSupport", 57}, {"kxTopicObjectsReference", 58}, 
    {"kxTopicClassObject", 59}, {"kxTopicInterfaceObject", 60}, {"kxTopicObjectFilterObject", 61}, 
    {"kxTopicProjectObject", 62}, {"kxTopicPropertyFilterObject", 63}, {"kxTopicPropertyObject", 64}, 
    {"kxTopicSearchObject", 65}, {"kxTopicSubstitutionListObject", 66}, {"kxTopicPropertiesReference", 67}, 
    {"kxTopicBaseIndexProperty", 68}, {"kxTopicBenignErrorsProperty", 69}, {"kxTopicCacheHitRateProperty", 70}, 
    {"kxTopicChecksumProperty", 71}, {"kxTopicCopyrightNoticeProperty", 72}, {"kxTopicCountScriptProperty", 73}, 
    {"kxTopicDataTypeProperty", 74}, {"kxTopicDateCreatedProperty", 75}, {"kxTopicDateModifiedProperty", 76}, 
    {"kxTopicDescriptionProperty", 77}, {"kxTopicElapsedTimeProperty", 78}, {"kxTopicFindWhatProperty", 79}, 
    {"kxTopicFormatProperty", 80}, {"kxTopicHelpContextIDProperty", 81}, {"kxTopicIdentifierProperty", 82}, 
    {"kxTopicIgnoreCaseProperty", 83}, {"kxTopicIgnoredCharsProperty", 84}, 
    {"kxTopicIgnoreEmbeddedWhitespaceProperty", 85}, {"kxTopicIgnoreLeadingWhitespaceProperty", 86}, 
    {"kxTopicIgnoreTrailingWhitespaceProperty", 87}, {"kxTopicIncludeReadOnlyValuesProperty", 88}, 
    {"kxTopicIsTransparentProperty", 89}, {"kxTopicIsUpdatableProperty", 90}, {"kxTopicLimitationsProperty", 91}, 
    {"kxTopicMatchCaseProperty", 92}, {"kxTopicNameProperty", 93}, {"kxTopicNotesProperty", 94}, 
    {"kxTopicObjectCountProperty", 95}, {"kxTopicObjectFilterProperty", 96}, {"kxTopicObjectRateProperty", 97}, 
    {"kxTopicOperationProperty", 98}, {"kxTopicParametersProperty", 99}, {"kxTopicPropertyCountProperty", 100}, 
    {"kxTopicPropertyFilterProperty", 101}, {"kxTopicPropertyRateProperty", 102}, 
    {"kxTopicPublisherNameProperty", 103}, {"kxTopicPublisherURLProperty", 104}, {"kxTopicReadScriptProperty", 
    105}, {"kxTopicReferenceCountProperty", 106}, {"kxTopicReplaceWithProperty", 107}, {"kxTopicSizeProperty", 
    108}, {"kxTopicStartingTimeProperty", 109}, {"kxTopicSupportEmailProperty", 110}, 
    {"kxTopicSupportPhoneProperty", 111}, {"kxTopicSupportPolicyProperty", 112}, {"kxTopicSupportURLProperty", 
    113}, {"kxTopicTextMatchingProperty", 114}, {"kxTopicTextProperty", 115}, {"kxTopicTypeLibGUIDProperty", 
    116}, {"kxTopicTypeLibPathProperty", 117}, {"kxTopicTypeProperty", 118}, {"kxTopicVersionProperty", 119}, 
    {"kxTopicWordCharsProperty", 120}, {"kxTopicWordDigitsProperty", 121}, {"kxTopicWordLettersProperty", 122}, 
    {"kxTopicWriteScriptProperty", 123}, {"kxTopicGlossary", 124}, {"kxTopicActivate", 125}, 
    {"kxTopicActivationCost", 126}, {"kxTopicBenignError", 127}, {"kxTopicCacheHitRate", 128}, {"kxTopicClass", 
    129}, {"kxTopicComprehensiveSearch", 130}, {"kxTopicDataStore", 131}, {"kxTopicEnumerate", 133}, 
    {"kxTopicGUID", 134}, {"kxTopicPlatformInterface", 136}, {"kxTopicPropertyCache", 137}, 
    {"kxTopicPropertySlice", 138}, {"kxTopicPublisher", 139}, {"kxTopicReplacementError", 140}, 
    {"kxTopicSelectiveSearch", 141}, {"kxTopicSelectiveSearchWizard", 142}, {"kxTopicWorkspace", 144}, 
    {"kxTopicWorkspaceWindow", 145}, {"kxTopicAppendices", 146}, {"kxTopicKeyboardShortcuts", 147}, 
    {"kxTopicLicenseAgreement", 148},
};

std::vector<ConstantsFunction>& constantsFunctions()
{
    static std::vector<ConstantsFunction> functions;
    return functions;
}

com::ComPtr<com::ITypeLib> buildTypeLibrary()
{
    com::TypeLibBuilder b(QStringLiteral("kxlib"), libraryId(), kLibraryMajor, kLibraryMinor);
    b.doc(QStringLiteral("Kestrix 4.0 Object Library"));
    com::TypeBuilder& topics = b.addEnum(QStringLiteral("TopicConstants"));
    for (const EnumMember& m : kTopics) topics.constant(QString::fromLatin1(m.name), com::Variant::i4(m.value));
    addProblemConstants(b);
    for (ConstantsFunction add : constantsFunctions()) add(b);

    b.addDual(problemInterface());
    b.addDual(solutionInterface());
    // The property-sheet contract that documents implement beside their own interface.
    b.addDual(PropertySheetContractTable());
    classRegistry().addCoClasses(b);
    return b.build();
}

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(QStringLiteral("{2D9D5F12-2473-4433-9032-8B3B5BE07BCD}"));
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static const com::ComPtr<com::ITypeLib> lib = buildTypeLibrary();
    return lib;
}

const com::InterfaceDescription& problemInterface()
{
    static const auto table = com::InterfaceTable<IProblem>(QStringLiteral("IProblem"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("GetParameters"), 1, &IProblem::GetParameters, {"p"})
                                  .method(QStringLiteral("SetParameters"), 2, &IProblem::SetParameters, {"p"})
                                  .propget(QStringLiteral("Task"), 3, &IProblem::Task)
                                  .propget(QStringLiteral("Description"), 4, &IProblem::Description)
                                  .propget(QStringLiteral("Solutions"), 5, &IProblem::Solutions);
    return table;
}

const com::InterfaceDescription& solutionInterface()
{
    static const auto table = com::InterfaceTable<ISolution>(QStringLiteral("ISolution"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Name"), 1, &ISolution::Name)
                                  .propget(QStringLiteral("Description"), 2, &ISolution::Description)
                                  .propget(QStringLiteral("CanImplement"), 3, &ISolution::CanImplement)
                                  .method(QStringLiteral("Implement"), 4, &ISolution::Implement);
    return table;
}

void addConstants(com::TypeLibBuilder& builder, const char* name, const char* guid,
                  std::initializer_list<ConstantMember> members)
{
    com::TypeBuilder& e = builder.addEnum(QString::fromLatin1(name),
                                          guid ? com::GUID::fromString(QString::fromLatin1(guid)) : com::GUID{});
    for (const ConstantMember& m : members) e.constant(QString::fromLatin1(m.name), com::Variant::i4(m.value));
}

bool registerConstants(ConstantsFunction add)
{
    constantsFunctions().push_back(add);
    return true;
}

bool registerClass(const ClassRecord& record)
{
    classLookup().add(record);
    return classRegistry().add(record);
}

std::vector<ClassRecord> registeredClasses()
{
    return classRegistry().records();
}

const std::vector<com::ClassEntry>& classTable()
{
    return classRegistry().classTable("kxlib");
}

com::ComPtr<com::IDispatch> createObject(const QString& className)
{
    const CreateFunction create = classLookup().byName(className);
    if (!create)
        throw com::Error(com::REGDB_E_CLASSNOTREG, QStringLiteral("Class not registered: kxlib.") + className);
    com::ComPtr<com::IUnknown> unk = create();
    com::ComPtr<com::IDispatch> disp;
    if (unk) unk->QueryInterface(com::IDispatch::iid(), disp.putVoid());
    return disp;
}

com::ComPtr<com::IUnknown> createInstance(const com::CLSID& clsid)
{
    const CreateFunction create = classLookup().byClassId(clsid);
    return create ? create() : com::ComPtr<com::IUnknown>();
}

}  // namespace kxlib
