// Loads the filter list shipped with the extension.
fetch(chrome.runtime.getURL('assets/filters.txt')).then((r) => r.text()).then((text) => {
  console.log('fendix: ' + text.split('\n').filter((l) => l && !l.startsWith('!')).length + ' rules');
});
