// SPDX-License-Identifier: GPL-3.0-or-later
// The lint of every JavaScript file of the repository: the web platform's library files (run
// inside emscripten's output, beside its runtime), the page's start script, the service worker,
// the browser tests and the browser benchmarks. Run from the repository's root over all of it
// (npm run lint); a file that no block below names still gets the recommended rules.
import js from '@eslint/js';
import globals from 'globals';

// What emscripten's output gives the library files: its runtime, its file system and heaps,
// the WebGL and OpenAL libraries' state, and the exported C functions.
const emscripten = Object.fromEntries([
  'mergeInto', 'LibraryManager', 'Module', 'FS', 'GLctx', 'AL',
  'HEAP16', 'HEAP32', 'HEAPU8', 'HEAPF32',
  'UTF8ToString', 'stringToUTF8', 'lengthBytesUTF8',
  '_malloc', '_free', '_singalong_rect', 'addRunDependency', 'removeRunDependency',
].map((name) => [name, 'readonly']));

export default [
  { ignores: ['build/**', '**/node_modules/**'] },
  {
    files: ['**/*.js', '**/*.mjs', '**/*.cjs'],
    ...js.configs.recommended,
  },
  {
    files: ['src/platform/web/*.js'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 2017, sourceType: 'script', globals: { ...globals.browser, ...emscripten } },
    rules: {
      ...js.configs.recommended.rules,
      // A library item named $Name is the global Name, which the library's functions use.
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
    },
  },
  {
    // Written into the page by the build and run as a plain script, beside emscripten's Module.
    files: ['web/start.js'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 2017, sourceType: 'script', globals: globals.browser },
  },
  {
    // Written before the page's code and into the service worker.
    files: ['web/file_check.js'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 2017, sourceType: 'script', globals: { ...globals.browser, ...globals.serviceworker } },
    rules: { ...js.configs.recommended.rules, 'no-unused-vars': ['error', { caughtErrors: 'none' }] },
  },
  {
    files: ['web/sw.js.in'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['web/test/**/*.mjs', 'bench/web_*.mjs', 'web/eslint.config.mjs'],
    ...js.configs.recommended,
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
