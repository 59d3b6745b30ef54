/* Prints the ANSI code page that the system gives a program (GetACP): what the ...A functions
   convert with, and so what the savers' code page 932 texts are taken as. */
#include <stdio.h>
#include <windows.h>

int main(void) {
    printf("%u\n", GetACP());
    return 0;
}
