// Holds the precompiled Qt headers that the tests of the whole program
// share; it has no code of its own.
