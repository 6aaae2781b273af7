// The compile run: build every command line, then carry them out in order.
#include "application.h"

#include "execution.h"

void Application::Run()
{
}

void Application::Stop()
{
}
