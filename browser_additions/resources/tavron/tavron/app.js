// Shows the part of the page that the fragment names; "#/welcome" greets a new user once.
const app = document.getElementById('app');
function show() {
  const part = location.hash.replace(/^#\//, '') || 'welcome';
  app.textContent = part === 'welcome' ? 'Welcome to Velmora.' : part;
  if (part === 'welcome' && self.velmora) {
    velmora.set({key: 'welcome_seen', value: String(Date.now())});
  }
}
addEventListener('hashchange', show);
show();
