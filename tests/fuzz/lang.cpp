// lang.cpp -- fuzzes the ".vln" text reader and the lookups over what it read
#include <cstddef>
#include <cstdint>

#include "kernel/cInterpreter.h"
#include "kernel/cLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    cNamedList texts;
    cLanguage::ReadTexts(data, int32_t(size), texts);
    for (int32_t i = 0; i < texts.Count(); ++i)
    {
        const cTextData* text = texts.AtAs<cTextData>(i);
        // No id is stored twice and every stored id finds its own text.
        if (cLanguage::FindText(texts, text->GetName()).IsNotEqual(text->GetText()))
            __builtin_trap();
    }
    texts.DeleteAll();
    return 0;
}
