#include "platform/app/Runner.h"
namespace chicane {
int RunChicane(int, char**) { return 0; }
}
