// The REXX functions' case table, shared with the OS/2 REXX program, run
// here against the scripted stand-in interpreter.
#include "cases/handle_cases.h"
#include "cases/rexx_cases.h"
#include "standin/fixture.h"

#include <string>

namespace {

RexxFunctionHandler *registered(const char *name)
{
    return standin::entry_of(name);
}

void set_variable(const char *name, const char *value, unsigned long n)
{
    // The explicit length keeps zero bytes inside the value.
    standin::variables()[name] = std::string(value, n);
}

int get_variable(const char *name, RXSTRING *value)
{
    std::map<std::string, std::string>::iterator it = standin::variables().find(name);
    if (it == standin::variables().end())
        return 0;
    // Lent, not copied: the pointer holds only until that variable is changed or cleared.
    value->strptr = const_cast<char *>(it->second.data());
    value->strlength = it->second.size();
    return 1;
}

void clear_variables(void)
{
    standin::variables().clear();
}

class RexxCases : public RexxLayer {};

TEST_F(RexxCases, EveryStep)
{
    const case_host host = {arrloadfuncs, registered, standin::free_result,
                            set_variable, get_variable, clear_variables};
    run_rexx_cases(&host);
}

TEST(HandleCases, KnownChecks)
{
    run_handle_known_answers();
}

} // namespace
