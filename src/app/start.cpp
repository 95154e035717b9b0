#include "app/start.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <iostream>

#include "app/command_line.h"
#include "window/icon_draw.h"
#include "files/safe_file.h"
#include "platform/application.h"
#include "platform/controls/control.h"

int RunEditor(int argc, char** argv, std::function<void(TIconDraw&)> started) {
  const StartRequest request =
      ParseStartArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (const std::optional<int> status = AnswerWithoutWindow(request, std::cout, std::cerr))
    return *status;

  IgnoreFileSizeLimitSignal();
  // The toolkit sees only the program's name: its own options (-reverse, -style, …) would change
  // the window. The environment variables it reads still apply.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("icondraw"), nullptr};
  QApplication application(toolkitArgc, toolkitArgv);
  InstallPointerRouter();
  TIconDraw IconDraw;
  IconDraw.show();
  // Once the loop runs, so that an error box stands over the shown window.
  QTimer::singleShot(0, &IconDraw, [&] {
    if (request.file) RunGuarded([&] { IconDraw.OpenFileAtStart(*request.file); });
    if (started) started(IconDraw);
  });
  return application.exec();
}
