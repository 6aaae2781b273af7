/* This file does not compile, on purpose: the failing example shows how a
   step that fails looks in the output, and that the run goes on after it. */
int main(void)
{
    return missing_value;
}
