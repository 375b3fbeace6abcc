// SceneTestSupport.h -- log capture, a fresh interpreter and small scene builders for the scene tests
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/cConsoleLog.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"
#include "scene/cBody.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpComposite.h"
#include "scene/cpLine.h"
#include "scene/cpSphere.h"

// Makes a history of its own the log sink for its lifetime.
class SceneLog
{
  public:
    SceneLog()
    {
        mHistory.Init();
        mPrevious = gLogSink;
        SetLogSink(&mHistory);
    }
    ~SceneLog() { SetLogSink(mPrevious); }

    // "name|type|level|text" per line, oldest first.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int32_t i = mHistory.Head(); i >= 1; --i)
        {
            const cLogEntry* e = mHistory.GetLatest(i);
            lines.push_back(std::string(e->moduleName.CStr()) + "|" + e->moduleType.CStr() + "|" +
                            std::to_string(e->level) + "|" + e->text.CStr());
        }
        return lines;
    }
    void Clear() { mHistory.Clear(); }

  private:
    cConsoleLog mHistory;
    cConsoleLog* mPrevious = nullptr;
};

// A fresh interpreter under a root module, the log captured.
class SceneTest : public ::testing::Test
{
  protected:
    SceneTest()
    {
        root = new cModule;
        root->SetName("Root");
        root->SetType("ROOT");
        interpreter = new cInterpreter;
        interpreter->SetRoot(root);
        log.Clear();
    }
    ~SceneTest() override
    {
        delete interpreter;
        delete root;
    }

    bool Run(cModule* target, const char* line) { return interpreter->ExecuteLine(target, line); }

    SceneLog log;
    cModule* root = nullptr;
    cInterpreter* interpreter = nullptr;
};

// A sphere of radius r and mass m at (x, y), with momentum m v.
inline cpSphere* MakeSphere(float x, float y, float r = 1.0f, float m = 1.0f, cVector3 v = cVector3())
{
    cpSphere* s = new cpSphere();
    s->SetRadius(r);
    s->SetMass(m);
    s->SetPositionXYZ(x, y, 0.0f);
    s->SetLinearMomentum(v * m);
    return s;
}

// A segment from (x1, y1) to (x2, y2).
inline cpLine* MakeLine(float x1, float y1, float x2, float y2)
{
    cpLine* l = new cpLine();
    l->SetPositionXYZ(x1, y1, 0.0f);
    l->SetEndPoint(cVector3(x2, y2, 0.0f));
    return l;
}

// Settles inertia and bounds (the first update) without moving anything.
inline void Settle(cPhysicsEntity* e)
{
    e->Update(0.0f, 0.0f);
}
