// Placeholder script of the product's New Tab page.
document.querySelector('.search input')?.focus();
