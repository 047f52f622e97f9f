#include <csignal>
#include <iostream>
#include <string>

#include "serialconv/Kestrum.h"

int main()
{
    // A closed standard output must end the run as an I/O error with exit
    // code 1, not kill it.
    std::signal(SIGPIPE, SIG_IGN);
    return kestrum::Run(std::cin, std::cout, std::cerr, std::string());
}
