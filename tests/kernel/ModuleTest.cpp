// ModuleTest.cpp -- module tree, properties, groups, deletion and the generic script writers
#include "kernel/cModule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"

namespace
{
// Keeps the order of the child list, so a comparison with the result checks the sorting as well as
// the membership.
std::vector<std::string> ChildNames(const cModule* parent)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < parent->GetChildCount(); ++i)
        names.push_back(parent->GetChild(i)->GetName().CStr());
    return names;
}

std::vector<std::string> MemberNames(const cGroup* group)
{
    std::vector<std::string> names;
    for (cModule* member : group->GetMembers())
        names.push_back(member->GetName().CStr());
    return names;
}

using Strings = std::vector<std::string>;

// Deletes its children depth first on destruction, as the scene body does, and counts deletions.
class cOwningModule : public cModule
{
  public:
    // Shared by the whole class and so kept between tests; a test that counts must set it to 0
    // first.
    static int deleted;
    ~cOwningModule() override
    {
        // The base destructor leaves children alive, so a module that owns its children has to
        // delete them here. Each child runs this same destructor, which carries the deletion down
        // the tree before the parent is counted.
        DeleteChildModules();
        ++deleted;
    }
};
int cOwningModule::deleted = 0;
} // namespace

using ModuleTest = ScriptTest;

TEST_F(ModuleTest, FreshModuleWritesItsName)
{
    cModule module;
    EXPECT_STREQ(module.GetName().CStr(), "Unnamed");
    EXPECT_STREQ(module.GetType().CStr(), "UNKNOWN");
    EXPECT_STREQ(module.PropertiesToScript().CStr(), "sp \"Name\" \"Unnamed\"\r\n");
}

TEST_F(ModuleTest, NamesStayUniqueAndSortedAmongSiblings)
{
    cModule* orbel = Make("Orbel");
    Make("Body");
    cModule* other = Make("Orbel");
    // A name without trailing digits is raised by appending 1, and the module attached first keeps
    // the plain name.
    EXPECT_STREQ(other->GetName().CStr(), "Orbel1");
    cModule* renamed = Make("Zed");
    // Renaming through the property takes the same path as attaching: Orbel and Orbel1 are taken,
    // so Zed ends up as Orbel2, and the property reads back the raised name, not the requested
    // one.
    renamed->SetStringProperty("Name", "Orbel");
    EXPECT_STREQ(renamed->GetName().CStr(), "Orbel2");
    EXPECT_STREQ(renamed->GetStringProperty("Name").CStr(), "Orbel2");
    EXPECT_EQ(ChildNames(root), (Strings{"Body", "Orbel", "Orbel1", "Orbel2"}));
    EXPECT_EQ(root->FindChild("Orbel"), orbel);
    EXPECT_EQ(root->FindChild("orbel"), nullptr); // names are case-sensitive
    EXPECT_EQ(orbel->GetParent(), root);

    // Passing true restarts the walk at the first child and false steps on. The module keeps the
    // position between calls: Body, Orbel, then the two skipped results Orbel1 and Orbel2, then
    // null at the end.
    EXPECT_EQ(root->GetNextChild(true)->GetName(), "Body");
    EXPECT_EQ(root->GetNextChild(false)->GetName(), "Orbel");
    root->GetNextChild(false);
    root->GetNextChild(false);
    EXPECT_EQ(root->GetNextChild(false), nullptr);
}

TEST_F(ModuleTest, PropertyAccessAndMessages)
{
    cTestThing* thing = Make<cTestThing>("Thing");
    log.Clear();
    // Writes the field behind the property's back, so the next read is right only if GetProperty
    // calls UpdateProperty first.
    thing->speed = 2.5f;
    EXPECT_FLOAT_EQ(thing->GetProperty("Speed"), 2.5f); // refreshed from live state
    // Speed holds one value at index 0; reading index 3 yields 0 and logs nothing, as the empty
    // log below confirms.
    EXPECT_FLOAT_EQ(thing->GetProperty("Speed", 3), 0.0f);
    EXPECT_FLOAT_EQ(thing->GetProperty("Label"), 0.0f); // a string property reads 0, silently
    // Color is stored as the text FF00FF00, which GetHexProperty parses as a hexadecimal number.
    EXPECT_EQ(thing->GetHexProperty("Color"), 0xFF00FF00u);
    EXPECT_TRUE(thing->IsStringProperty("Label"));
    EXPECT_FALSE(thing->IsStringProperty("Speed"));
    EXPECT_FALSE(thing->IsStringProperty("Missing"));
    // Setting one component commits the whole vector once: index 1 becomes 4 while the other two
    // keep their 0, recorded as "Position=0,4,0".
    thing->SetProperty("Position", 4.0f, 1);
    EXPECT_EQ(thing->commits, (Strings{"Position=0,4,0"}));
    EXPECT_TRUE(log.Lines().empty());

    struct Case
    {
        void (*call)(cModule*);
        // Null means that the call must leave the log empty.
        const char* message;
    } cases[] = {
        {[](cModule* m) { m->GetStringProperty("Speed"); },
         "Cannot get string property 'Speed'. Property not found."},
        {[](cModule* m) { m->SetStringProperty("Nope", "x"); },
         "Cannot set string property 'Nope'. Property not found."},
        {[](cModule* m) { m->GetProperty("Nope"); }, "Cannot get property 'Nope'. Property not found."},
        {[](cModule* m) { m->SetProperty("Nope", 1.0f); }, "Cannot set property 'Nope'. Property not found."},
        {[](cModule* m) { m->GetHexProperty("Nope"); }, "Cannot get property 'Nope'. Property not found."},
        {[](cModule* m) { m->RegisterProperty(9, 0.0f, 0, "Speed"); },
         "Cannot register property 'Speed'. Name already exists."},
        {[](cModule* m) { m->SetProperty("Name", 1.0f); },
         nullptr}, // the name property is a string property: the value is stored, nothing logged
    };
    for (const Case& c : cases)
    {
        log.Clear();
        c.call(thing);
        std::vector<LoggedLine> lines = log.Lines();
        if (!c.message)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.message;
        EXPECT_EQ(lines[0].text, c.message);
        // "Cannot " is seven characters long, so index 7 is the first letter of the verb. For
        // "register" the comparison adds 1 and gives level 3; for "get" and "set" it adds 0 and
        // gives level 2.
        EXPECT_EQ(lines[0].level, 2 + (c.message[7] == 'r')); // registering twice is level 3
        EXPECT_EQ(lines[0].name, "Thing");
        EXPECT_EQ(lines[0].type, "THING");
    }
    // Had the failed registration replaced the property, its id would now be 9, which
    // UpdateProperty of cTestThing does not handle, and the live 2.5 would not be read.
    EXPECT_FLOAT_EQ(thing->GetProperty("Speed"), 2.5f); // the first registration stays
}

TEST_F(ModuleTest, BaseUpdateAndCommitReportUnknownIds)
{
    cModule* module = Make("Plain");
    // An id of 12 ties the property to live state, so access goes through CommitProperty and
    // UpdateProperty, which the base class can only report as not implemented. An id of -1 marks a
    // value kept in the property itself, which needs neither.
    module->RegisterProperty(12, 0.0f, 0, "Live");
    module->RegisterProperty(-1, 0.0f, 0, "Stored");
    log.Clear();
    module->SetProperty("Stored", 3.0f);
    EXPECT_FLOAT_EQ(module->GetProperty("Stored"), 3.0f);
    EXPECT_TRUE(log.Lines().empty());
    module->SetProperty("Live", 1.0f);
    module->GetProperty("Live");
    // Two lines in this order show that setting only commits and reading only updates.
    EXPECT_EQ(Texts(), (Strings{"Cannot commit property 'Live'. Commit not implemented.",
                                "Cannot update property 'Live'. Update not implemented."}));
}

TEST_F(ModuleTest, JoiningAGroupNeverRenames)
{
    cModule* levelA = Make("LevelA");
    cModule* levelB = Make("LevelB");
    // Both levels may hold a Ball because names must be unique among siblings only. The group then
    // receives two members of one name and has to accept them unchanged.
    cModule* ballA = Make("Ball", levelA);
    cModule* ballB = Make("Ball", levelB);
    Make("Ball1", levelB);
    cGroup* group = ballA->JoinGroup("PhysicsEntities");
    EXPECT_EQ(ballB->JoinGroup("PhysicsEntities"), group);
    EXPECT_EQ(ballB->JoinGroup("PhysicsEntities"), group); // twice: one membership
    EXPECT_EQ(group->GetMemberCount(), 2);
    EXPECT_STREQ(ballB->GetName().CStr(), "Ball");
    EXPECT_EQ(levelB->FindChild("Ball"), ballB);
    EXPECT_EQ(ChildNames(levelB), (Strings{"Ball", "Ball1"}));
    EXPECT_EQ(group->FindMember("Ball"), ballA); // members of one name keep their order of joining
    EXPECT_TRUE(ballB->IsInGroup("PhysicsEntities"));
    EXPECT_FALSE(ballB->IsInGroup("physicsentities"));

    ballB->LeaveGroup("PhysicsEntities");
    // Both members are called Ball, so leaving has to match the module itself; a removal by name
    // could take out ballA instead.
    EXPECT_EQ(MemberNames(group), (Strings{"Ball"}));
    EXPECT_EQ(group->GetMember(0), ballA);
    EXPECT_FALSE(ballB->IsInGroup("PhysicsEntities"));
    ballB->LeaveGroup("PhysicsEntities"); // not a member: nothing
    EXPECT_EQ(group->GetMemberCount(), 1);
}

TEST_F(ModuleTest, RenamedMemberStaysFindableAndRemovable)
{
    cModule* level = Make("Level");
    // The three siblings start as Unnamed, Unnamed1 and Unnamed2 and join the group under those
    // names. Each later rename has to move the module within the group's sorted list too, or
    // lookups by name would search a list that is out of order.
    cModule* a = Make("Unnamed", level);
    cModule* b = Make("Unnamed", level);
    cModule* c = Make("Unnamed", level);
    cGroup* group = interpreter->GetGroup("PhysicsEntities");
    group->AddMember(a);
    group->AddMember(b);
    c->JoinGroup("PhysicsEntities");
    // The level names its bodies after they joined.
    a->SetName("Tile");
    b->SetName("Orbel");
    c->SetStringProperty("Name", "Apple");
    // Apple is the module that joined last, so this order comes from the new names and not from
    // the order of joining.
    EXPECT_EQ(MemberNames(group), (Strings{"Apple", "Orbel", "Tile"}));
    EXPECT_EQ(group->FindMember("Orbel"), b);
    EXPECT_EQ(group->FindMember("Unnamed"), nullptr);
    // Removal after a rename must find the module at its new place in the list.
    group->RemoveMember(b);
    EXPECT_EQ(MemberNames(group), (Strings{"Apple", "Tile"}));
    EXPECT_FALSE(b->IsInGroup("PhysicsEntities"));

    // A name raised on attaching re-sorts the module in its groups too.
    cModule* other = Make("Other");
    // This Tile keeps its name, since the module a of the same name sits under another parent.
    cModule* tile = Make("Tile", other);
    tile->JoinGroup("PhysicsEntities");
    tile->RemoveChild(tile); // not a child of itself: nothing
    // Taking the module out of its parent leaves its group membership in place, which is why it is
    // still listed in the group after the move.
    other->RemoveChild(tile);
    // The level already has a Tile, so attaching raises this one to Tile1, and both the level and
    // the group must list it under that name.
    tile->AttachTo(level);
    EXPECT_STREQ(tile->GetName().CStr(), "Tile1");
    EXPECT_EQ(MemberNames(group), (Strings{"Apple", "Tile", "Tile1"}));
    EXPECT_EQ(ChildNames(level), (Strings{"Apple", "Orbel", "Tile", "Tile1"}));
    EXPECT_EQ(ChildNames(other), (Strings{}));
}

TEST_F(ModuleTest, DeletedModuleLeavesNoDanglingPointers)
{
    cModule* level = Make("Level");
    // Made with new and not with Make, because the fixture deletes what Make returns and would
    // delete this module a second time.
    cModule* doomed = new cModule;
    doomed->AttachAs(level, "Doomed");
    doomed->JoinGroup("Orbels");
    Make("Keeper", level);
    delete doomed;
    EXPECT_EQ(ChildNames(level), (Strings{"Keeper"}));
    // The group itself outlives its last member and can still be fetched, now empty.
    EXPECT_EQ(interpreter->GetGroup("Orbels")->GetMemberCount(), 0);

    // A child taken out with RemoveChild keeps its parent pointer, which must not be followed once
    // the parent is gone.
    cModule* parent = new cModule;
    cModule* child = new cModule;
    child->AttachAs(parent, "Child");
    parent->RemoveChild(child);
    EXPECT_EQ(child->GetParent(), parent);
    delete parent;
    // The parent no longer listed this child, yet its destructor still has to reach it and clear
    // the pointer.
    EXPECT_EQ(child->GetParent(), nullptr);
    delete child;

    // The same for a child still listed when its parent goes first.
    cModule* first = new cModule;
    cModule* second = new cModule;
    second->AttachTo(first);
    // The base destructor detaches its children without deleting them, so second is still valid
    // and is deleted separately below.
    delete first;
    EXPECT_EQ(second->GetParent(), nullptr);
    delete second;
}

TEST_F(ModuleTest, DeletingChildrenDeletesEveryChild)
{
    cOwningModule::deleted = 0;
    cOwningModule* top = new cOwningModule;
    for (int i = 0; i < 5; ++i)
    {
        cOwningModule* child = new cOwningModule;
        // Siblings of one name are raised, so the tree holds Child, Child1 and so on up to Child4.
        child->AttachAs(top, "Child");
        for (int j = 0; j < 3; ++j)
            (new cOwningModule)->AttachAs(child, "Grandchild");
    }
    EXPECT_EQ(top->GetChildCount(), 5);
    delete top;
    // One top module, 5 children and 5 * 3 = 15 grandchildren make 21 deletions; a child skipped
    // while the list shrinks would lower the count.
    EXPECT_EQ(cOwningModule::deleted, 1 + 5 + 15);
}

TEST_F(ModuleTest, DeletedCurrentModuleGivesWayToTheRoot)
{
    cModule* level = new cModule;
    level->AttachAs(root, "Level");
    // Run returns false here although the line takes effect, so false does not signal a failure.
    ASSERT_FALSE(Run("enter Level"));
    EXPECT_EQ(interpreter->GetCurrentModule(), level);
    delete level;
    // The interpreter held a pointer to the deleted module; it must move to the root, or the next
    // script line would run on freed memory.
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    EXPECT_EQ(interpreter->GetCurrentModuleName(), "Root");
}

TEST_F(ModuleTest, ModulesOutliveTheInterpreter)
{
    cModule* module = Make("Member");
    module->JoinGroup("Helpers");
    // Reverses the usual order, in which the fixture deletes its modules before the interpreter.
    // The group goes with the interpreter, so the module must drop its own reference to it.
    delete interpreter;
    interpreter = nullptr;
    EXPECT_EQ(module->GetGroups().Count(), 0);
    EXPECT_FALSE(module->NeedsCommands());
    // Groups belong to the interpreter, so without one there is nothing to join and the result is
    // null.
    EXPECT_EQ(module->JoinGroup("Helpers"), nullptr);
    interpreter = new cInterpreter; // the fixture deletes one
}

TEST_F(ModuleTest, TreeToScriptWritesThePersistingSubtree)
{
    cModule* settings = Make("Settings");
    settings->RegisterProperty(-1, 0.5f, 0, "Volume");
    cModule* music = Make("Music", settings);
    music->RegisterStringProperty(-1, 0, "Track", "title1");
    music->RegisterStringProperty(-1, 0, "Empty", "");

    // Not persisting: nothing, whatever the children say.
    music->SetPersist();
    // The module's own persist flag decides for the whole subtree: settings is not marked, so the
    // marked child below it is not written either.
    EXPECT_STREQ(settings->TreeToScript("", true).CStr(), "");

    settings->SetPersist();
    // With false as the second argument the children are left out.
    EXPECT_STREQ(settings->TreeToScript("", false).CStr(), "sp \"Volume\" 0.5000000000\r\n");
    // The child's name moves into the > line, so no Name property is written, and the property
    // with empty text is left out as well. PropertiesToScript, by contrast, writes both. The
    // child's own lines are indented by a tab and < leads back to the parent.
    const char* expected = "sp \"Volume\" 0.5000000000\r\n"
                           "\r\n"
                           "> \"Music\"\r\n"
                           "\tsp \"Track\" \"title1\"\r\n"
                           "\t<\r\n"
                           "\r\n";
    EXPECT_STREQ(settings->TreeToScript("", true).CStr(), expected);

    // Skipped children: the listed types, the "Helpers" group, and those that do not persist.
    const char* skippedTypes[] = {"PROJECTILE", "TEXTHOLDER", "PARTICLEHOLDER", "CAMERA"};
    // These children persist, so their type alone must keep them out.
    for (const char* type : skippedTypes)
    {
        cModule* child = Make("Extra", settings);
        child->SetType(type);
        child->SetPersist();
    }
    // A persisting child of an ordinary type, kept out by its group membership alone; Quiet below
    // is the opposite case, plain but not marked to persist.
    cModule* helper = Make("Helper", settings);
    helper->SetPersist();
    helper->JoinGroup("Helpers");
    Make("Quiet", settings);
    EXPECT_STREQ(settings->TreeToScript("", true).CStr(), expected);

    // Read back from the module, the enter and exit lines move into the child and out again.
    music->SetStringProperty("Track", "other");
    // Track and Volume are changed first, so the old values can come back only from the script.
    settings->SetProperty("Volume", 0.0f);
    std::string script = expected;
    size_t start = 0;
    // The script starts inside settings: its first line sets Volume on the current module, and >
    // looks for Music among that module's children.
    interpreter->SetCurrentModule(settings);
    while (start < script.size())
    {
        // The text ends with \r\n, so the search succeeds on each pass. The blank lines are run
        // too and must do no harm.
        size_t end = script.find("\r\n", start);
        Run(script.substr(start, end - start).c_str());
        start = end + 2;
    }
    // Enter and exit lines balance, which brings the interpreter back to where it started.
    EXPECT_EQ(interpreter->GetCurrentModule(), settings);
    EXPECT_STREQ(music->GetStringProperty("Track").CStr(), "title1");
    EXPECT_FLOAT_EQ(settings->GetProperty("Volume"), 0.5f);
}

TEST_F(ModuleTest, PropertiesToScriptWritesEmptyTextsExplicitly)
{
    cTestThing* thing = Make<cTestThing>("Thing");
    thing->speed = 3.0f;
    // Changes the live field, not the property, so the writer must refresh the property before
    // writing it.
    thing->label = "";
    thing->SetStringProperty("Title", "");
    thing->SetStringProperty("Note", "Bob's \"best\"\r\nrun");
    std::string script = thing->PropertiesToScript().CStr();
    // Properties come in name order. A text that is empty or holds double quotes is put in
    // backquotes, and a line break becomes %0D%0A so that the property stays on one script line.
    EXPECT_EQ(script, "sp \"Color\" \"FF00FF00\"\r\n"
                      "sp \"Label\" ``\r\n"
                      "sp \"Name\" \"Thing\"\r\n"
                      "sp \"Note\" `Bob's \"best\"%0D%0Arun`\r\n"
                      "sp \"Position\" 0.0000000000 0.0000000000 0.0000000000\r\n"
                      "sp \"Speed\" 3.0000000000\r\n"
                      "sp \"Title\" ``\r\n");

    cTestThing* copy = Make<cTestThing>("Copy");
    size_t start = 0;
    while (start < script.size())
    {
        size_t end = script.find("\r\n", start);
        copy->ExecuteLine(script.substr(start, end - start).c_str());
        start = end + 2;
    }
    EXPECT_EQ(copy->label, "");
    // Title is registered as "Untitled", so an empty result proves that the empty text was written
    // and read back and not merely skipped.
    EXPECT_STREQ(copy->GetStringProperty("Title").CStr(), "");
    EXPECT_STREQ(copy->GetStringProperty("Note").CStr(), "Bob's \"best\"\r\nrun");
    EXPECT_FLOAT_EQ(copy->speed, 3.0f);
    EXPECT_STREQ(copy->GetName().CStr(), "Thing1"); // the name is written too, raised beside its sibling
}
